// SPDX-License-Identifier: GPL-3.0-or-later
// The exchange evaluation against a plain re-statement of it that walks the cells square by
// square, for every legal move of the perft positions and of the positions one move after them.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_fixture.h"
#include "eval/exchange.h"
#include "eval/weights.h"
#include "support/paths.h"

namespace {

struct walk_list {
  int count = 0;
  square squares[32];
};

void walk_insert(walk_list& list, square s, const position& pos) {
  int i = list.count++;
  for (; i > 0 && pos.cells[list.squares[i - 1]] < pos.cells[s]; --i) list.squares[i] = list.squares[i - 1];
  list.squares[i] = s;
}

bool walk_reaches(const position& pos, square from, square to) {
  if (!(pos.cells[from] & attacker_mask[to - from])) return false;
  const int step = attack_step[to - from];
  square s = from + step;
  for (; s != to; s += step)
    if (pos.cells[s] != cell_empty) return false;
  return true;
}

void walk_hidden(walk_list lists[2], const position& pos, square q, square target) {
  const int step = line_step[target - q];
  if (step == 0) return;
  square s = q - step;
  while (pos.cells[s] == cell_empty) s -= step;
  if (pos.cells[s] & slider_of_step[step]) walk_insert(lists[(pos.cells[s] & 3) - 1], s, pos);
}

void walk_collect(walk_list& list, const position& pos, colour c, square target) {
  for (const int32_t* l = pos.piece_list[c]; *l; l++)
    if (walk_reaches(pos, *l, target)) walk_insert(list, *l, pos);
  const square behind = target - pawn_step[c];
  if (pos.cells[behind + 1] == pawn_of_colour[c]) walk_insert(list, behind + 1, pos);
  if (pos.cells[behind - 1] == pawn_of_colour[c]) walk_insert(list, behind - 1, pos);
}

int walk_reply(walk_list lists[2], const position& pos, colour c, square target, int value) {
  if (lists[c].count == 0) return 0;
  const square q = lists[c].squares[--lists[c].count];
  walk_hidden(lists, pos, q, target);
  if (value == 10000) return 10000;
  int recapturer = piece_value[pos.cells[q]];
  if (recapturer == 100 && back_rank_flag[target]) {
    value += 900;
    recapturer = 1000;
  }
  const int gain = value - walk_reply(lists, pos, c ^ 1, target, recapturer);
  return gain > 0 ? gain : 0;
}

int walk_exchange(move m, const position& pos) {
  const square from = move_from(m), to = move_to(m);
  int mover = pos.cells[from];
  const colour c = (mover & 3) - 1, o = c ^ 1;
  if (move_is_promotion(m)) mover = promotion_piece[(m >> 12) & 3] | ((to >> 4) == 11 ? flag_white : flag_black);
  int moved = piece_value[mover];
  walk_list lists[2];
  if (line_step[to - from] != 0) walk_hidden(lists, pos, from, to);
  int gain = piece_value[pos.cells[to]];
  if (move_is_promotion(m)) gain += moved - 100;
  if (move_kind(m) == move_en_passant) {
    gain += 100;
    walk_hidden(lists, pos, to ^ 16, to);
  }
  walk_collect(lists[o], pos, o, to);
  if (lists[o].count == 0) return gain;
  walk_collect(lists[c], pos, c, to);
  walk_list& own = lists[c];
  for (int i = 0; i < own.count; ++i) {
    if (own.squares[i] != from) continue;
    for (int j = i + 1; j < own.count; ++j) own.squares[j - 1] = own.squares[j];
    --own.count;
    break;
  }
  const square q = lists[o].squares[--lists[o].count];
  walk_hidden(lists, pos, q, to);
  if (moved == 10000) return gain - 10000;
  int recapturer = piece_value[pos.cells[q]];
  if (recapturer == 100 && back_rank_flag[to]) {
    moved += 900;
    recapturer = 1000;
  }
  int loss = moved - walk_reply(lists, pos, c, to, recapturer);
  return gain - (loss < 0 ? 0 : loss);
}

bool walk_not_losing(move m, const position& pos) {
  if (move_kind(m) == move_en_passant) return true;
  if (move_is_promotion(m) && (m & 0xF000) != move_promote_queen) return false;
  const piece victim = pos.cells[move_to(m)];
  if (victim == cell_empty) return walk_exchange(m, pos) >= 0;
  if (!move_is_promotion(m) && piece_value[victim] < piece_value[pos.cells[move_from(m)]])
    return walk_exchange(m, pos) >= 0;
  return true;
}

// Every legal move of the position: the value and the verdict agree with the walk.
bool agrees(const position& pos, const std::string& where) {
  move_list moves;
  movegen_legal(moves, pos);
  for (int i = 0; i < moves.count; i++) {
    const move m = moves.moves[i];
    if (move_kind(m) == move_castle) continue;
    const int expected = walk_exchange(m, pos);
    const int got = exchange_value(m, pos);
    EXPECT_EQ(got, expected) << where << " " << m;
    EXPECT_EQ(capture_not_losing(m, pos), walk_not_losing(m, pos)) << where << " " << m;
    if (got != expected) return false;
  }
  return true;
}

// The same for every position up to `depth` moves later.
bool agrees_below(position& pos, int depth, const std::string& where) {
  if (!agrees(pos, where)) return false;
  if (depth == 0) return true;
  move_list moves;
  movegen_legal(moves, pos);
  for (int i = 0; i < moves.count; i++) {
    undo_record undo;
    board_make_move(pos, moves.moves[i], undo);
    const bool same = agrees_below(pos, depth - 1, where + " " + std::to_string(moves.moves[i]));
    board_unmake_move(pos, moves.moves[i], undo);
    if (!same) return false;
  }
  return true;
}

}  // namespace

TEST(ExchangeValue, AgreesWithASquareBySquareWalk) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto fens = eval_test::perft_fens(path);
  ASSERT_FALSE(fens.empty());
  const char* crowded[] = {
      // Batteries on files and diagonals of both colours, x-rays through both kinds of man.
      "1q1r1rk1/1b1n1ppp/p2bp3/1p1pN3/3P1B2/P1NQP3/1P3PPP/2RR2K1 w - - 0 1",
      "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP4/1QN1PN2/PP1B1PPP/R3KB1R b KQ - 0 1",
      "3r2k1/3r1ppp/8/3p4/8/3R4/3R1PPP/3Q2K1 w - - 0 1",
      "7k/1b6/2b5/3p4/4B3/5B2/6Q1/6K1 w - - 0 1",
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
      // An enemy bishop behind one of two pawns that guard the same square.
      "3q2k1/8/8/3p4/2P1PN2/5b2/8/6K1 w - - 0 1",
      // A rook behind the capturing rook and another on the rank, an enemy queen behind that one.
      "3r2k1/8/8/qR1p4/8/8/3R4/3R2K1 w - - 0 1",
      // Middlegames with many men bearing on the centre.
      "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4",
      "rnbq1rk1/ppp2pbp/3p1np1/4p3/2PPP3/2N2N2/PP2BPPP/R1BQK2R w KQ - 0 7",
      "r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7",
      "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 12",
      "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 1 9",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10",
  };
  for (const std::string& fen : fens) {
    auto pos = eval_test::from_fen(fen);
    ASSERT_TRUE(agrees_below(*pos, 1, fen));
  }
  // Exchanges whose value hangs on the order of the recaptures are rare, so the crowded
  // positions are followed two moves deep.
  for (const char* fen : crowded) {
    auto pos = eval_test::from_fen(fen);
    ASSERT_TRUE(agrees_below(*pos, 2, fen));
  }
}
