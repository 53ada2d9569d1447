// SPDX-License-Identifier: GPL-3.0-or-later
// Extreme legal positions: every table lookup of the evaluation stays inside its array (run
// under the address and undefined-behaviour sanitizers) and every score inside its bounds.
#include <gtest/gtest.h>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/endgame.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/exchange.h"

namespace {

// Runs one position through everything under test: the full evaluation, the separate term
// functions, the draw recogniser, and the exchange code for each legal move. Results cast to void
// are not compared with anything; those calls are made only so that their table lookups happen.
void exercise(const position& pos, const char* fen) {
  // The whole range, a narrow window around zero, and one window far above and one far below it,
  // so code that depends on alpha and beta is entered from both sides.
  for (const auto& window : {std::pair{-30000, 30000}, std::pair{-1, 1}, std::pair{29000, 29500}, std::pair{-29500, -29000}}) {
    for (int thread = 0; thread < 2; ++thread) {
      const int v = evaluate(pos, window.first, window.second, eval_test::tables(thread));
      EXPECT_LE(v, value_mate_threshold) << fen;
      EXPECT_GE(v, -value_mate_threshold) << fen;
    }
  }
  (void)eval_test::terms_of(pos);
  (void)draw_recognise(pos, eval_test::tables(0));
  move_list moves;
  movegen_legal(moves, pos);
  for (int i = 0; i < moves.count; ++i) {
    // The exchange is valued before the move is made, so pos stays the position the moves were
    // generated from.
    const int gain = exchange_value(moves.moves[i], pos);
    EXPECT_LE(gain, 10000) << fen;
    EXPECT_GE(gain, -10000) << fen;
    (void)capture_not_losing(moves.moves[i], pos);
  }
}

TEST(EvaluationBounds, ExtremePositionsAndTheirReplies) {
  // The four bare-king boards put each king on every corner in turn; the third board has fifteen
  // queens a side.
  const char* fens[] = {
      "k7/pppppppp/8/8/8/8/PPPPPPPP/7K w - - 0 1",
      "kqqqqqqq/pppppppp/8/8/8/8/PPPPPPPP/QQQQQQQK w - - 0 1",
      "QQQQQQQK/QQQQQQQQ/8/8/8/8/qqqqqqqq/qqqqqqqk w - - 0 1",
      "RRRRRRRR/NNNNBBBK/8/8/8/8/nnnnbbbk/rrrrrrrr b - - 0 1",
      "rnbqkbnr/PPP1P1PP/3P1P2/8/8/3p1p2/ppp1p1pp/RNBQKBNR w - - 0 1",
      "8/PPPPPPPP/8/k7/7K/8/pppppppp/8 w - - 0 1",
      "7k/P7/1P6/2P5/3P4/4P3/5PP1/K7 w - - 0 1",
      "K7/8/8/8/8/8/8/7k w - - 0 1",
      "7K/8/8/8/8/8/8/k7 b - - 0 1",
      "k7/8/8/8/8/8/8/7K b - - 0 1",
      "7k/8/8/8/8/8/8/K7 w - - 0 1",
      "4k3/8/8/8/8/8/QQQQQQQQ/QRRBBNNK b - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
  };
  for (const char* fen : fens) {
    auto pos = eval_test::from_fen(fen);
    exercise(*pos, fen);
    move_list moves;
    movegen_legal(moves, *pos);
    for (int i = 0; i < moves.count; ++i) {
      // The move list belongs to the root position, so each move is taken back with its own undo
      // record before the next is made. Failure messages name the root FEN even after a reply.
      undo_record undo;
      board_make_move(*pos, moves.moves[i], undo);
      exercise(*pos, fen);
      board_unmake_move(*pos, moves.moves[i], undo);
    }
  }
}

TEST(EvaluationBounds, ExtremeWeights) {
  // Must stay alive through the loop, since its destructor puts the default options back.
  eval_test::option_override options({{"Material", "400"},
                                      {"Piece Activity", "400"},
                                      {"Piece Square Activity", "400"},
                                      {"King Safety", "400"},
                                      {"Pawn Structure", "400"},
                                      {"Passed Pawns", "400"},
                                      {"Kelm King Safety", "true"},
                                      {"Kelm Lazy Eval Margin", "900"}});
  for (const char* fen : {"QQQQQQQK/QQQQQQQQ/8/8/8/8/qqqqqqqq/qqqqqqqk w - - 0 1",
                          "4k3/8/8/8/8/8/QQQQQQQQ/QRRBBNNK b - - 0 1",
                          "7k/P7/1P6/2P5/3P4/4P3/5PP1/K7 w - - 0 1"}) {
    auto pos = eval_test::from_fen(fen);
    exercise(*pos, fen);
  }
}

}  // namespace
