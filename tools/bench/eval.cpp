// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_bench eval <fen|startpos>: the static evaluation of one position term by term, as the
// engine's "eval" command prints it, then "eval <n>" for the side to move.
// kelm_bench eval --speed [rounds]: evaluations per second over a fixed set of positions.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/modes.h"
#include "board/board_tables.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/eval_setup.h"
#include "eval/evaluate.h"
#include "eval/weights.h"
#include "core/output.h"
#include "shell/eval_report.h"
#include "shell/options.h"

namespace {

// The caches of the one evaluating thread.
eval_tables tables;

// The tables an evaluation needs, at the default options, for one search thread.
void tables_prepare() {
  // The options are loaded first, so that the steps after them run at the defaults. The last step
  // fills the file's shared tables, which both modes pass to evaluate(), so this must run before
  // the first evaluation.
  options_load_defaults();
  board_tables_init();
  piece_value_fill();
  evaluation_prepare();
  eval_tables_prepare(tables);
}

// Openings, middlegames and endings of all kinds; the speed run also evaluates every position
// one legal move away from each, as the search would.
constexpr const char* speed_positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2Q1RK1 w - - 5 10",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R b KQkq - 1 5",
    "2rq1rk1/pb2bppp/1p2pn2/n2p4/2PP4/P1NBPN2/1B3PPP/2RQ1RK1 w - - 1 13",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2PP1N2/PPBN1PPP/R1BQ1RK1 b - - 4 10",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPP1Q1PP/2KR3R w - - 2 14",
    "3r1rk1/p4ppp/1qp1b3/2b5/4P3/2N5/PPQ2PPP/R1B2RK1 w - - 0 17",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
    "8/5pk1/6p1/7p/P6P/6P1/5PK1/8 b - - 0 40",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 30",
    "8/8/1k6/8/2PK4/8/8/8 w - - 0 50",
    "4r1k1/1p3ppp/p1b5/2P5/1P6/P3B3/5PPP/3R2K1 b - - 0 28",
    "8/4kp2/2p3p1/1p1b3p/1P1B3P/2P3P1/4KP2/8 w - - 0 40",
    "r5k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 35",
    "2r3k1/5ppp/8/1N6/8/8/5PPP/6K1 w - - 0 33",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 60",
};

// The steady clock is not moved by changes to the system time, so the difference is true elapsed
// time.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Collects all positions before the clock starts, so that FEN reading and move generation stay out
// of the measured time.
int speed_run(int rounds) {
  std::vector<position> positions;
  // Room set aside to spare copying as the list grows; it is not a limit.
  positions.reserve(1024);
  for (const char* fen : speed_positions) {
    position pos;
    board_from_fen(pos, fen);
    // The position itself goes in first, then one entry for each legal move: the starting position
    // adds 1 + 20 = 21 entries.
    positions.push_back(pos);
    move_list moves;
    movegen_legal(moves, pos);
    for (int i = 0; i < moves.count; ++i) {
      undo_record undo;
      board_make_move(pos, moves.moves[i], undo);
      positions.push_back(pos);
      // Taking the move back returns pos to the listed position, so each entry is one move away
      // from it and the remaining moves still fit the board.
      board_unmake_move(pos, moves.moves[i], undo);
    }
  }
  // Printing the sum makes use of every result, so the compiler cannot drop the calls. Each round
  // adds the same positions again, so compare checksums only between runs with equal round counts.
  long long checksum = 0;
  long long evaluations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    // The tables are not reset between rounds.
    for (const position& pos : positions) checksum += evaluate(pos, -30000, 30000, tables);
    evaluations += static_cast<long long>(positions.size());
  }
  const double seconds = seconds_since(start);
  std::printf("positions %zu rounds %d evaluations %lld checksum %lld\n", positions.size(), rounds, evaluations,
              checksum);
  std::printf("time %.3f s, %.0f evaluations per second\n", seconds, seconds > 0 ? static_cast<double>(evaluations) / seconds : 0.0);
  return 0;
}

}  // namespace

int bench_eval_main(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "--speed") == 0) {
    int rounds = 2000;
    if (argc >= 2) rounds = std::atoi(argv[1]);
    if (rounds < 1) {
      std::fprintf(stderr, "eval: bad round count '%s'\n", argv[1]);
      return 2;
    }
    tables_prepare();
    return speed_run(rounds);
  }
  if (argc < 1) {
    std::fprintf(stderr, "usage: kelm_bench eval <fen|startpos>\n       kelm_bench eval --speed [rounds]\n");
    return 2;
  }
  std::string fen;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) fen += ' ';
    fen += argv[i];
  }
  if (fen == "startpos") fen = start_fen;
  tables_prepare();
  static position pos;
  board_from_fen(pos, fen.c_str());
  const int value = eval_report_print(pos, tables);
  std::printf("eval %d\n", value);
  return stdout_flushed("eval") ? 0 : 1;
}
