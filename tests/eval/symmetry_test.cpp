// SPDX-License-Identifier: GPL-3.0-or-later
// Colour symmetry: a position and its colour-flipped twin get the same score for the side to
// move, every White-view term changes only its sign, and exchanges are valued alike.
#include <gtest/gtest.h>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/endgame.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/exchange.h"
#include "support/paths.h"

namespace {

using eval_test::colour_flipped;
using eval_test::flattened;
using eval_test::terms_of;

// Gives the move its twin on the colour-flipped board. A square holds its rank in the high four
// bits and its file in the low four, with both counted from 4, so XOR with 240 turns rank value r
// into 15 - r and leaves the file alone: e2 is 0x58 and becomes 0xA8, e7. The top four bits of the
// move code are carried over unchanged.
move mirrored(move m) {
  return make_move_code(move_from(m) ^ 240, move_to(m) ^ 240, m & 0xF000);
}

// Compares one position with its twin; returns false after the first mismatch.
bool symmetric(const position& pos, const std::string& where) {
  const auto twin = colour_flipped(pos);
  // One window is wide open and three are narrow, around zero, above it and far below it, so that
  // results which depend on the bounds are compared too.
  const int windows[][2] = {{-30000, 30000}, {-40, 40}, {200, 260}, {-700, -600}};
  for (const auto& window : windows) {
    // Each twin uses its own thread's tables, so neither evaluation can pick up an entry the other
    // has just stored. The scores are for the side to move and must therefore be equal, not
    // opposite.
    const int a = evaluate(pos, window[0], window[1], eval_test::tables(0));
    const int b = evaluate(*twin, window[0], window[1], eval_test::tables(1));
    EXPECT_EQ(a, b) << where << " window " << window[0] << ".." << window[1];
    if (a != b) return false;
  }

  const auto mine = terms_of(pos);
  const auto theirs = terms_of(*twin);
  const auto x = flattened(mine);
  const auto y = flattened(theirs);
  const auto names = eval_test::term_names();
  for (std::size_t i = 0; i < x.size(); ++i) {
    // These terms are from White's view, so a white advantage of 20 in one position has to be -20
    // in its twin.
    EXPECT_EQ(x[i], -y[i]) << where << " term " << names[i];
    if (x[i] != -y[i]) return false;
  }
  EXPECT_EQ(mine.phase, theirs.phase) << where;
  // Scale factors belong to a side, so they change places between the twins, while the phase above
  // belongs to the whole board and stays the same.
  EXPECT_EQ(mine.factor[0], theirs.factor[1]) << where;
  EXPECT_EQ(mine.factor[1], theirs.factor[0]) << where;
  EXPECT_EQ(draw_recognise(pos, eval_test::tables(0)), draw_recognise(*twin, eval_test::tables(1))) << where;

  move_list moves;
  movegen_legal(moves, pos);
  // Moves are generated for the original only; the twin's come from mirrored, which avoids relying
  // on both move lists having the same order.
  for (int i = 0; i < moves.count; ++i) {
    const move m = moves.moves[i];
    const int a = exchange_value(m, pos);
    const int b = exchange_value(mirrored(m), *twin);
    EXPECT_EQ(a, b) << where << " exchange of move " << m;
    EXPECT_EQ(capture_not_losing(m, pos), capture_not_losing(mirrored(m), *twin)) << where << " move " << m;
    if (a != b) return false;
  }
  // Some comparisons above, such as phase, factors and draw recognition, record a failure without
  // returning. Asking for any recorded failure makes the caller's ASSERT_TRUE stop on those too.
  return !::testing::Test::HasFailure();
}

TEST(ColourSymmetry, PerftPositionsAndEverythingTwoPliesDeep) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto fens = eval_test::perft_fens(path);
  // Guards against a shortened data file, with which the loops below would pass after checking
  // very little.
  ASSERT_GE(fens.size(), 127u);
  long checked = 0;
  for (const std::string& fen : fens) {
    auto pos = eval_test::from_fen(fen);
    ASSERT_TRUE(symmetric(*pos, fen));
    move_list first;
    movegen_legal(first, *pos);
    for (int i = 0; i < first.count; ++i) {
      undo_record undo1;
      board_make_move(*pos, first.moves[i], undo1);
      ASSERT_TRUE(symmetric(*pos, fen + " after move " + std::to_string(first.moves[i])));
      move_list second;
      movegen_legal(second, *pos);
      for (int j = 0; j < second.count; ++j) {
        undo_record undo2;
        board_make_move(*pos, second.moves[j], undo2);
        ASSERT_TRUE(symmetric(*pos, fen + " after moves " + std::to_string(first.moves[i]) + " " +
                                        std::to_string(second.moves[j])));
        // Moves are taken back in reverse order, each with its own undo record, so pos is the
        // first-ply position again before the next reply is played.
        board_unmake_move(*pos, second.moves[j], undo2);
        // Counts only the positions after two moves; the roots and the positions after one move
        // are compared but not counted.
        ++checked;
      }
      board_unmake_move(*pos, first.moves[i], undo1);
    }
  }
  EXPECT_GT(checked, 10000);
}

// The same with every option away from its default, so that each weight and the alternative
// king safety are exercised from both sides.
TEST(ColourSymmetry, HoldsUnderChangedWeightsAndSwitches) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  // Percentages such as 33 and 73 leave fractions, which tests the rounding: only truncation
  // toward zero treats both signs alike. With weight 84, a term of 5 gives 1 and -5 gives -1,
  // where rounding down would give -2.
  eval_test::option_override options({{"Material", "73"},
                                      {"Piece Activity", "150"},
                                      {"Piece Square Activity", "33"},
                                      {"King Safety", "250"},
                                      {"Pawn Structure", "170"},
                                      {"Passed Pawns", "310"},
                                      {"Kelm King Safety", "true"},
                                      {"Kelm Lazy Eval Margin", "0"}});
  // Goes one move deep rather than two, as the aim here is the changed weights and not the number
  // of positions.
  for (const std::string& fen : eval_test::perft_fens(path)) {
    auto pos = eval_test::from_fen(fen);
    ASSERT_TRUE(symmetric(*pos, fen));
    move_list first;
    movegen_legal(first, *pos);
    for (int i = 0; i < first.count; ++i) {
      undo_record undo;
      board_make_move(*pos, first.moves[i], undo);
      ASSERT_TRUE(symmetric(*pos, fen + " after move " + std::to_string(first.moves[i])));
      board_unmake_move(*pos, first.moves[i], undo);
    }
  }
}

}  // namespace
