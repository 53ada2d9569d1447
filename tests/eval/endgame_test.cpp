// SPDX-License-Identifier: GPL-3.0-or-later
// The draw recogniser and the scale rules of small endgames.
#include <gtest/gtest.h>

#include "eval/endgame.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"

namespace {

// Every position is tried twice, as written and with colours exchanged, so a rule that works for
// one colour only fails here. In the wrong-bishop rows the bishop cannot cover the queening
// square: c1 is dark while a8 is light, whereas the bishop on b1 is light and clears the flag.
TEST(DrawRecognise, WorkedPositions) {
  const struct {
    const char* what;
    const char* fen;
    // False means only that the recogniser makes no claim, not that a side wins: two knights and
    // opposite-coloured bishops are both listed as false.
    bool drawn;
  } cases[] = {
      {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"knight against bare king", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true},
      {"bishop against bare king", "4k3/8/8/8/8/8/8/2B1K3 b - - 0 1", true},
      {"rook against bare king: draw flag clear", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
      {"two knights: draw flag clear", "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", false},
      {"e4 pawn, defending king two squares in front", "8/8/4k3/8/4P3/8/2K5/8 w - - 0 1", true},
      {"d7 pawn, king d8, white king c6, White to move", "3k4/3P4/2K5/8/8/8/8/8 w - - 0 1", true},
      {"d7 pawn, king d8, white king c6, Black to move", "3k4/3P4/2K5/8/8/8/8/8 b - - 0 1", false},
      {"a6 rook pawn, defending king b7", "8/1k6/P7/8/8/8/4K3/8 b - - 0 1", true},
      {"e5 pawn with its king in front on e6", "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", false},
      {"king beside its pawn, opposition held", "8/8/4k3/8/3KP3/8/8/8 w - - 0 1", true},
      {"king beside its pawn, defender to move", "8/8/4k3/8/3KP3/8/8/8 b - - 0 1", true},
      {"king beside its pawn, defending king two ranks above it, strong side to move", "8/2k5/8/2KP4/8/8/8/8 w - - 0 1", true},
      {"the same with the defender to move", "8/2k5/8/2KP4/8/8/8/8 b - - 0 1", false},
      {"rook pawn, king shut in on the a-file", "8/8/8/2k5/8/K7/P7/8 w - - 0 1", true},
      {"a7 pawn, its king behind it on the a-file: a8=Q wins", "2k5/P7/8/8/8/8/8/K7 w - - 0 1", false},
      {"a7 pawn, its king in front on a8, king c8", "K1k5/P7/8/8/8/8/8/8 w - - 0 1", true},
      {"same-coloured bishops", "2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
      {"opposite-coloured bishops", "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false},
      {"wrong bishop: c1 with a6, king b8", "1k6/8/P7/8/8/8/8/2B1K3 w - - 0 1", true},
      {"right bishop: b1 with a6, king b8", "1k6/8/P7/8/8/8/8/1B2K3 w - - 0 1", false},
      {"wrong bishop, h-pawn", "7k/8/7P/8/8/8/8/4KB2 w - - 0 1", true},
      {"wrong bishop, defending king too far", "8/8/P3k3/8/8/8/8/2B1K3 w - - 0 1", false},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    EXPECT_EQ(draw_recognise(*pos, eval_test::tables(0)), c.drawn) << c.what;
    // The flip also exchanges the side to move, so the attacker keeps or lacks the move as before
    // and the expected answer does not change.
    auto twin = eval_test::colour_flipped(*pos);
    EXPECT_EQ(draw_recognise(*twin, eval_test::tables(0)), c.drawn) << c.what << " (colours exchanged)";
  }
}

TEST(DrawRecognise, LonePawnRuleOnNormalisedSquares) {
  // Pawn on its seventh rank, defending king in front, strong king diagonally behind.
  const square d7 = make_square(3, 6), d8 = make_square(3, 7), c6 = make_square(2, 5), e6 = make_square(4, 5);
  // The arguments are the pawn, the strong king, the defending king, and a flag that is true when
  // the defender is to move. These two calls repeat the d7 rows of the table above: with White to
  // move, Kd6 is stalemate and other king moves give up the pawn; with Black to move, Ke7 is
  // forced and Kc7 then escorts the pawn home.
  EXPECT_TRUE(lone_pawn_drawn(d7, c6, d8, false));
  EXPECT_FALSE(lone_pawn_drawn(d7, c6, d8, true));
  EXPECT_FALSE(lone_pawn_drawn(d7, make_square(3, 5), d8, false));  // king behind: goes to the rook-pawn test
  // The defender on d8 has no move: the pawn covers c8 and e8, the king on d6 covers c7 and e7 and
  // protects the pawn, so it is stalemate.
  EXPECT_TRUE(lone_pawn_drawn(d7, make_square(3, 5), d8, true));
  // The pawn is on d6 here, as ranks count from zero. With the defender to move, Ke8 d7+ Kd8 Kd6
  // is stalemate; with the strong side to move, d7 Kc7 Ke7 wins, which is why the next call
  // expects false.
  EXPECT_TRUE(lone_pawn_drawn(make_square(3, 5), e6, d8, true));    // two squares in front on the sixth
  EXPECT_FALSE(lone_pawn_drawn(make_square(3, 5), e6, d8, false));
}

// Scale factors after the rules, with the evaluation's final verdict for one of them.
TEST(ScaleRules, WorkedEndgames) {
  // Neighbouring rows often differ in one detail that switches a rule. The bishop on a6 reaches c8
  // through b7, so with the black king on e8 the factors are 1 and 1; with that king on b7 the
  // diagonal is shut and they become 8 and 0.
  const struct {
    const char* what;
    const char* fen;
    // Expected factors by colour, compared below with the entries of terms.factor that the
    // constants white and black select.
    int white, black;
  } cases[] = {
      {"two a-pawns against the king on a7", "8/k7/8/8/8/P7/P7/4K3 w - - 0 1", 0, 2},
      {"two e-pawns, bishop off the blockade colour", "n7/4k3/8/4P3/4P3/3B4/8/6K1 w - - 0 1", 1, 0},
      {"two e-pawns, bishop on the blockade colour", "n7/4k3/8/4P3/4P3/8/3B4/6K1 w - - 0 1", 16, 0},
      {"knight and pawn, king in front", "4k3/8/8/8/4P3/8/8/1N2K2b w - - 0 1", 1, 0},
      {"knight and pawn, pawn past the king", "8/4P3/8/4k3/8/8/8/1N2K2b w - - 0 1", 4, 0},
      {"rook against pawn: the king supports it", "8/2PK4/8/8/8/8/8/r6k w - - 0 1", 1, 1},
      {"rook against pawn: the rook side's king is near", "8/2PK4/1k6/8/8/8/8/2r5 b - - 0 1", 8, 16},
      {"rook and pawn: defender on the queening square, long side", "2k4r/8/8/2PK4/8/8/8/7R w - - 0 1", 1, 1},
      {"rook and pawn: defender on the queening square, short side", "r1k5/8/8/2PK4/8/8/8/7R w - - 0 1", 16, 2},
      {"queen against c2 pawn with its king on c1", "8/2K5/8/7Q/8/8/2p5/2k5 w - - 0 1", 1, 1},
      {"knight stops the pawn", "4k3/8/8/nP6/8/8/8/4K3 w - - 0 1", 1, 1},
      {"knight too far from the pawn", "4k3/8/8/1P6/8/8/8/4K2n w - - 0 1", 8, 0},
      {"knight and a7 pawn, king in the corner", "k7/P7/8/8/8/8/8/1N2K3 w - - 0 1", 1, 1},
      {"bishop guards the path", "4k3/8/b7/2P5/8/8/8/4K3 w - - 0 1", 1, 1},
      {"bishop's path blocked by its own king", "8/1k6/b7/2P5/8/8/8/4K3 w - - 0 1", 8, 0},
      {"opposite bishops and a pawn, path guarded", "4k3/8/b7/2P5/8/8/8/2B1K3 w - - 0 1", 1, 1},
      {"same-coloured bishops and a pawn", "4k3/8/b7/2P5/8/8/8/3BK3 w - - 0 1", 4, 0},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    // terms_of works the factors out afresh and returns them after the scale rules have run, so
    // both the material entry's starting values and the rules' changes are covered. These rows are
    // not repeated with colours exchanged.
    const auto terms = eval_test::terms_of(*pos);
    EXPECT_EQ(terms.factor[white], c.white) << c.what;
    EXPECT_EQ(terms.factor[black], c.black) << c.what;
  }
  // White's advantage with the a-pawns is scaled to nothing.
  auto pos = eval_test::from_fen("8/k7/8/8/8/P7/P7/4K3 w - - 0 1");
  // Links the factors, read through terms_of above, to what evaluate returns: White is two pawns
  // up, but the first row's white factor of 0 must make the score exactly 0.
  EXPECT_EQ(evaluate(*pos, -30000, 30000, eval_test::tables(0)), 0);
}

}  // namespace
