// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation: its worked results, the patterns and piece terms, the lazy exit, the
// opposite-bishop and scale steps and the bounds of the result.
#include <gtest/gtest.h>

#include <numeric>

#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/weights.h"

namespace {

using eval_test::term_sums;

// The White-view sums without the piece, king and passed-pawn terms, tempo included.
void partial_sums(const position& pos, const term_sums& t, int& opening, int& endgame) {
  // Both sums are in White's view, so Black's tempo is subtracted: the opening sum gets +20 or -20
  // and the endgame sum +10 or -10.
  const int tempo = pos.side == white ? 1 : -1;
  opening = t.material[0] + t.pst_pawns[0] + t.pst_pieces[0] + t.pst_king[0] + t.pawns[0] + t.patterns[0] + 20 * tempo;
  endgame = t.material[1] + t.pst_pawns[1] + t.pst_pieces[1] + t.pst_king[1] + t.pawns[1] + t.patterns[1] + 10 * tempo;
}

// The blended score for the side to move before any scale factor.
int unscaled(const position& pos, bool with_late_terms) {
  const term_sums t = eval_test::terms_of(pos);
  int opening, endgame;
  partial_sums(pos, t, opening, endgame);
  if (with_late_terms) {
    // These three terms are the ones a lazy exit leaves out of its result. The king term has no
    // endgame half, so only the opening sum takes it.
    opening += t.pieces[0] + t.king[0] + t.passers[0];
    endgame += t.pieces[1] + t.passers[1];
  }
  const int v = phase_blend(opening, endgame, t.phase);
  return pos.side == white ? v : -v;
}

// The two armies cancel, leaving the tempo. With Black to move the White-view figure is -20, which
// the turn to the mover's side makes 20 again.
TEST(Evaluate, InitialPositionIsTheTempo) {
  EXPECT_EQ(evaluate(*eval_test::from_fen(start_fen), -30000, 30000, eval_test::tables(0)), 20);
  EXPECT_EQ(evaluate(*eval_test::from_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), -30000, 30000,
                     eval_test::tables(0)),
            20);
}

// Even the tempo has to vanish here. The rooks on a8 and h1 do not mirror each other, so the zero
// is not mere symmetry.
TEST(Evaluate, DrawnMaterialScoresZero) {
  for (const char* fen : {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", "3qk3/8/8/8/8/8/8/3QK3 b - - 0 1",
                          "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1",
                          "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1"}) {
    EXPECT_EQ(evaluate(*eval_test::from_fen(fen), -30000, 30000, eval_test::tables(0)), 0) << fen;
  }
}

// The wide window keeps the lazy exit out. The comparison is with the unscaled blend, so it suits
// only positions whose score no scale factor changes.
TEST(Evaluate, AgreesWithItsTerms) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R b KQ - 3 9",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
    auto pos = eval_test::from_fen(fen);
    EXPECT_EQ(evaluate(*pos, -30000, 30000, eval_test::tables(0)), unscaled(*pos, true)) << fen;
  }
}

// score_patterns runs alone, so no tempo or material enters. The numbers are in White's view: a
// trapped white bishop gives -100, a trapped black one 100. Blocked centre pawns and shut-in rooks
// count in the opening only.
TEST(Evaluate, FixedPatterns) {
  eval_test::tables_ready();
  const struct {
    const char* what;
    const char* fen;
    int opening, endgame;
  } cases[] = {
      {"bishop a7 trapped by b6", "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", -100, -100},
      {"both a7/b6 and b8/c7 count once", "1B2k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -100, -100},
      {"bishop g8 trapped by f7", "4k1B1/5p2/8/8/8/8/8/4K3 w - - 0 1", -100, -100},
      {"both wings", "4k3/B6B/1p4p1/8/8/8/8/4K3 w - - 0 1", -200, -200},
      {"black bishop a2 trapped by b3", "4k3/8/8/8/8/1P6/b7/4K3 w - - 0 1", 100, 100},
      {"black bishop g1 trapped by f2", "4k3/8/8/8/8/8/5P2/4K1b1 w - - 0 1", 100, 100},
      {"bishop a6 against b5", "4k3/8/B7/1p6/8/8/8/4K3 w - - 0 1", -50, -50},
      {"black bishop h3 against g4", "4k3/8/8/8/6P1/7b/8/4K3 w - - 0 1", 50, 50},
      {"d2 blocked, bishop c1", "4k3/8/8/8/8/3N4/3P4/2B1K3 w - - 0 1", -50, 0},
      {"d2 free, bishop c1", "4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", 0, 0},
      {"e7 blocked, bishop f8", "4kb2/4p3/4n3/8/8/8/8/4K3 w - - 0 1", 50, 0},
      {"king g1 shuts in the h1 rook", "4k3/8/8/8/8/8/8/6KR w - - 0 1", -50, 0},
      {"king b1 shuts in the a2 rook", "4k3/8/8/8/8/8/R7/1K6 w - - 0 1", -50, 0},
      {"black king b8 shuts in the a8 rook", "rk6/8/8/8/8/8/8/4K3 w - - 0 1", 50, 0},
      {"castled king with the rook on f1", "4k3/8/8/8/8/8/8/5RK1 w - - 0 1", 0, 0},
      {"initial position", start_fen, 0, 0},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    int opening = 0, endgame = 0;
    score_patterns(*pos, opening, endgame);
    EXPECT_EQ(opening, c.opening) << c.what;
    EXPECT_EQ(endgame, c.endgame) << c.what;
  }
}

// Some cases pair up to isolate a term. Knight e5 scores 38 with pawns on d4 and f4 and 18
// without, so the outpost gives 20, opening only. Rook a7 scores 48 and 78 against a king on h8,
// 28 and 38 against one on h6, so the seventh rank gives 20 and 40.
TEST(Evaluate, PieceTerms) {
  const struct {
    const char* what;
    const char* fen;
    int opening, endgame;
  } cases[] = {
      // Mobility 4 (16, 16), outpost 10 x 2, activity 2 x 1 on the fifth rank.
      {"knight e5 on an outpost", "4k3/8/8/4N3/3P1P2/8/8/4K3 w - - 0 1", 38, 16},
      {"knight e5 without support", "4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", 18, 16},
      // Mobility 7 (14, 28), open file, seventh rank against the back-rank king, activity 2 x 2.
      {"rook a7 against a king on the eighth", "7k/R7/8/8/8/8/8/4K3 w - - 0 1", 48, 78},
      {"rook a7, king off the eighth, no pawns there", "8/R7/7k/8/8/8/8/4K3 w - - 0 1", 28, 38},
      {"queen d1 eight steps from the king", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 2, 2},
      // Rook e1: mobility -1, half-open file of the king with queen support: +20.
      {"rook on the king's half-open file", "4k3/4p3/8/8/8/8/8/3QRK2 w - - 0 1", 18 + 2, -4 + 2},
      {"bishop d4 in the centre", "4k3/8/8/8/3B4/8/8/4K3 w - - 0 1", 35, 35},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    const term_sums t = eval_test::terms_of(*pos);
    EXPECT_EQ(t.pieces[0], c.opening) << c.what;
    EXPECT_EQ(t.pieces[1], c.endgame) << c.what;
  }
}

TEST(Evaluate, LazyExitOutsideTheWindow) {
  const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  auto pos = eval_test::from_fen(fen);
  const int partial = unscaled(*pos, false);
  const int full = unscaled(*pos, true);
  // If the late terms summed to nothing, the checks below could not tell the partial result from
  // the full one.
  ASSERT_NE(partial, full);
  {
    // With margin 0 the partial score is returned as soon as it touches either bound. The block's
    // end destroys the override, so the checks below it run on the default margin again.
    eval_test::option_override options({{"Kelm Lazy Eval Margin", "0"}});
    EXPECT_EQ(evaluate(*pos, partial - 100, partial, eval_test::tables(0)), partial);  // at beta
    EXPECT_EQ(evaluate(*pos, partial, partial + 100, eval_test::tables(0)), partial);  // at alpha
    EXPECT_EQ(evaluate(*pos, partial - 1, partial + 1, eval_test::tables(0)), full);   // inside
  }
  // The default margin of 200 keeps the full evaluation near the window.
  EXPECT_EQ(evaluate(*pos, partial - 150, partial - 10, eval_test::tables(0)), full);
  // The partial score lies exactly 200 above beta, so a distance equal to the margin already takes
  // the exit. In the check before, it lies only 10 above.
  EXPECT_EQ(evaluate(*pos, partial - 400, partial - 200, eval_test::tables(0)), partial);
  {
    eval_test::option_override options({{"Kelm Lazy Eval", "false"}});
    EXPECT_EQ(evaluate(*pos, partial - 400, partial - 200, eval_test::tables(0)), full);
  }
  // With three men or fewer in a piece list the exit is never taken.
  auto few = eval_test::from_fen("4k3/pppp1ppp/2n5/8/4N3/2N5/PPPPPPPP/2B1K3 w - - 0 1");
  // White has four men in its piece list and Black two, so one short list is enough to block the
  // exit.
  ASSERT_NE(unscaled(*few, false), unscaled(*few, true));
  EXPECT_EQ(evaluate(*few, -29000, -28000, eval_test::tables(0)), unscaled(*few, true));
}

TEST(Evaluate, OppositeBishopsHalveTheScore) {
  // The bishops on e7 and e2 stand on squares of different colours; with the black one on f7 both
  // are on light squares.
  auto opposite = eval_test::from_fen("4k3/pp2b3/8/8/8/8/PPP1B3/4K3 w - - 0 1");
  const int v = unscaled(*opposite, true);
  ASSERT_GT(v, 0);
  EXPECT_EQ(evaluate(*opposite, -30000, 30000, eval_test::tables(0)), v * 8 / 16);
  auto same = eval_test::from_fen("4k3/pp3b2/8/8/8/8/PPP1B3/4K3 w - - 0 1");
  EXPECT_EQ(evaluate(*same, -30000, 30000, eval_test::tables(0)), unscaled(*same, true));
  // One pawn each: the material entry's factors (4) already apply, the halving does not.
  auto single = eval_test::from_fen("4k3/p3b3/8/8/P7/8/4B3/4K3 w - - 0 1");
  // A quarter that rounded to 0 would also match a score halved once more, so it has to differ
  // from 0.
  ASSERT_NE(unscaled(*single, true) * 4 / 16, 0);
  EXPECT_EQ(evaluate(*single, -30000, 30000, eval_test::tables(0)), unscaled(*single, true) * 4 / 16);
}

TEST(Evaluate, HugeSurplusStaysInsideTheBounds) {
  eval_test::option_override options({{"Material", "400"}, {"Piece Square Activity", "400"}});
  auto pos = eval_test::from_fen("4k3/8/8/8/8/8/QQQQQQQQ/QRRBBNNK b - - 0 1");
  // The raised weights push the sum past the limit, and the result stops at the threshold instead
  // of running beyond it.
  EXPECT_EQ(evaluate(*pos, -30000, 30000, eval_test::tables(0)), -value_mate_threshold);
  EXPECT_EQ(evaluate(*pos, 0, 1, eval_test::tables(0)), -value_mate_threshold);  // the lazy exit is bounded too
  auto twin = eval_test::colour_flipped(*pos);
  // Flipping swaps the side to move as well, so the bare king is again the mover and the sign
  // stays negative.
  EXPECT_EQ(evaluate(*twin, -30000, 30000, eval_test::tables(1)), -value_mate_threshold);
}

}  // namespace
