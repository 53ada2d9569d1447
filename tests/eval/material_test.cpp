// SPDX-License-Identifier: GPL-3.0-or-later
// The material table: ending codes, draw flags, side flags, scale factors, phase and balance.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_fixture.h"
#include "eval/eval_setup.h"
#include "eval/material.h"
#include "eval/weights.h"
#include "shell/options.h"

namespace {

// Checks how a piece configuration becomes a material entry, and how those entries are cached.
// Most tests go through computed, which parses a FEN, zeroes an entry and calls material_compute
// directly, so no stored entry can influence the result. The last test uses material_probe
// instead, with the tables of threads 0 and 1, because there the stored entry is the subject.
// Option overrides have to be in force before the entry is computed, since the weights are read at
// that moment and their effect stays in the stored scores.
material_entry computed(const std::string& fen) {
  auto pos = eval_test::from_fen(fen);
  material_entry entry{};
  material_compute(entry, *pos);
  return entry;
}

// Expected values for one configuration. Scores are from White's view, so a Black surplus is
// negative, and index 0 of each per-side pair in the entry is White.
struct material_case {
  const char* what;
  const char* fen;
  int code, draw, side_white, side_black, scale_white, scale_black, phase, opening, endgame;
};

TEST(MaterialEntry, WorkedConfigurations) {
  // Balances can be added up by hand from a pawn at 70/90, a minor at 325/315, a rook at 500/500
  // and a queen at 975/975 (opening/endgame). KBP-K is 325 + 70 = 395 and 315 + 90 = 405. KBB-KB
  // shows 50/70 on top of the extra bishop. KR-KBP is 500 - 325 - 70 = 105 plus an exchange bonus
  // of 20, giving 125; in KRP-KRB the same 20 goes to Black: 70 - 325 - 20 = -275.
  const material_case cases[] = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0, 8, 8, 16, 16, 0, 0, 0},
      {"KR-KR", "r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 11, 0, 0, 0, 0, 0, 213, 0, 0},
      {"KQ-KQ", "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 8, 0, 0, 0, 0, 0, 171, 0, 0},
      {"KBN-K", "4k3/8/8/8/8/8/8/2B1KN2 w - - 0 1", 0, 0, 0, 0, 16, 2, 235, 650, 630},
      {"KNN-K", "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 0, 0, 0, 0, 0, 2, 235, 650, 630},
      {"KNN-KP", "4k3/p7/8/8/8/8/8/1N2K1N1 w - - 0 1", 0, 0, 0, 3, 1, 8, 235, 600, 560},
      {"KBB-KB", "4kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 0, 2, 0, 224, 375, 385},
      {"KBB-KN", "4kn2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0, 0, 8, 0, 224, 375, 385},
      {"KR-KBP", "2b1k3/p7/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, 3, 2, 4, 224, 125, 115},
      {"KP-K", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 6, 1, 1, 0, 16, 2, 256, 70, 90},
      {"KBP-K", "4k3/8/8/8/8/8/4P3/2B1K3 w - - 0 1", 17, 1, 1, 0, 16, 2, 245, 395, 405},
      {"KB-KB", "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 14, 3, 0, 0, 0, 0, 235, 0, 0},
      {"KBP-KB", "2b1k3/8/8/8/8/8/4P3/2B1K3 w - - 0 1", 26, 2, 3, 0, 4, 0, 235, 70, 90},
      {"KNP-KB", "2b1k3/8/8/8/8/8/4P3/1N2K3 w - - 0 1", 0, 0, 4, 0, 4, 0, 235, 70, 90},
      {"KRP-KR", "r3k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", 24, 0, 0, 0, 16, 2, 213, 70, 90},
      {"KRP-KRB", "r1b1k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", 0, 0, 0, 0, 8, 2, 203, -275, -245},
      {"KRP-KRR", "r3k2r/8/8/8/8/8/4P3/R3K3 w - - 0 1", 0, 0, 0, 0, 8, 16, 192, -450, -430},
      {"KQP-KRR", "r3k2r/8/8/8/8/8/4P3/3QK3 w - - 0 1", 0, 0, 0, 0, 16, 2, 171, 25, 45},
      {"KRR-KQ", "3qk3/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0, 0, 0, 2, 2, 171, 25, 25},
      {"KQ-K", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0, 0, 0, 0, 16, 2, 213, 975, 975},
      {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, 1, 0, 0, 2, 2, 256, 0, 0},
  };
  for (const material_case& c : cases) {
    const material_entry e = computed(c.fen);
    EXPECT_EQ(e.ending_code, c.code) << c.what;
    EXPECT_EQ(e.draw_flags, c.draw) << c.what;
    EXPECT_EQ(e.side_flags[0], c.side_white) << c.what;
    EXPECT_EQ(e.side_flags[1], c.side_black) << c.what;
    EXPECT_EQ(e.scale_factor[0], c.scale_white) << c.what;
    EXPECT_EQ(e.scale_factor[1], c.scale_black) << c.what;
    // The expected phases run from 0 with all pieces on the board to 256 with none. They fit 256 *
    // (24 - n) / 24 rounded to nearest, where n counts 1 per minor, 2 per rook and 4 per queen.
    // KBN-K has n = 2, so 234.67 becomes 235; KQ-KQ has n = 8, so 170.67 becomes 171. Pawns do not
    // count: KP-K is still 256.
    EXPECT_EQ(e.game_phase, c.phase) << c.what;
    EXPECT_EQ(e.opening_score, c.opening) << c.what;
    EXPECT_EQ(e.endgame_score, c.endgame) << c.what;
  }
}

// Runs through codes 1 to 27 and then three configurations that must give 0. Endings with unequal
// sides have one code per colour, such as 9 for a white queen against a black pawn and 10 for the
// reverse, while equal ones such as 8, 11, 14 and 19 have a single code. The zero cases show that
// counts matter: one pawn against a bare king is 6, two pawns are 0.
TEST(MaterialEntry, EveryEndingCode) {
  const std::pair<int, const char*> cases[] = {
      {1, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},   {2, "4k3/8/8/8/8/8/8/2B1K3 w - - 0 1"},
      {3, "2b1k3/8/8/8/8/8/8/4K3 w - - 0 1"}, {4, "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1"},
      {5, "1n2k3/8/8/8/8/8/8/4K3 w - - 0 1"}, {6, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {7, "4k3/4p3/8/8/8/8/8/4K3 w - - 0 1"}, {8, "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1"},
      {9, "4k3/4p3/8/8/8/8/8/3QK3 w - - 0 1"}, {10, "3qk3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {11, "r3k3/8/8/8/8/8/8/4K2R w - - 0 1"}, {12, "4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1"},
      {13, "r3k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}, {14, "2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1"},
      {15, "4k3/4p3/8/8/8/8/8/2B1K3 w - - 0 1"}, {16, "2b1k3/8/8/8/8/8/4P3/4K3 w - - 0 1"},
      {17, "4k3/8/8/8/8/8/4P3/2B1K3 w - - 0 1"}, {18, "2b1k3/4p3/8/8/8/8/8/4K3 w - - 0 1"},
      {19, "1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1"}, {20, "4k3/4p3/8/8/8/8/8/1N2K3 w - - 0 1"},
      {21, "1n2k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}, {22, "4k3/8/8/8/8/8/4P3/1N2K3 w - - 0 1"},
      {23, "1n2k3/4p3/8/8/8/8/8/4K3 w - - 0 1"}, {24, "r3k3/8/8/8/8/8/4P3/R3K3 w - - 0 1"},
      {25, "r3k3/4p3/8/8/8/8/8/R3K3 w - - 0 1"}, {26, "2b1k3/8/8/8/8/8/4P3/2B1K3 w - - 0 1"},
      {27, "2b1k3/4p3/8/8/8/8/8/2B1K3 w - - 0 1"}, {0, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1"},
      {0, "4k3/8/8/8/8/8/4PP2/4K3 w - - 0 1"},  {0, "4k3/8/8/8/8/8/8/1B2KB2 w - - 0 1"},
  };
  for (const auto& [code, fen] : cases) EXPECT_EQ(computed(fen).ending_code, code) << fen;
}

TEST(MaterialEntry, MaterialWeightScalesOnlyTheBalance) {
  // Rook against bishop and pawn suits this check because its balance, Black's side flags, both
  // scale factors and the phase are all non-zero at default weights, so an unwanted scaling of
  // them would show.
  const char* fen = "2b1k3/p7/8/8/8/8/8/R3K3 w - - 0 1";
  // Has to be computed before the override is constructed, or both entries would be built with
  // weight 0.
  const material_entry before = computed(fen);
  eval_test::option_override options({{"Material", "0"}});
  const material_entry after = computed(fen);
  EXPECT_EQ(after.opening_score, 0);
  EXPECT_EQ(after.endgame_score, 0);
  EXPECT_EQ(after.ending_code, before.ending_code);
  EXPECT_EQ(after.draw_flags, before.draw_flags);
  EXPECT_EQ(after.side_flags[0], before.side_flags[0]);
  EXPECT_EQ(after.side_flags[1], before.side_flags[1]);
  EXPECT_EQ(after.scale_factor[0], before.scale_factor[0]);
  EXPECT_EQ(after.scale_factor[1], before.scale_factor[1]);
  EXPECT_EQ(after.game_phase, before.game_phase);
}

TEST(MaterialEntry, ExchangeBonusFollowsItsOption) {
  eval_test::option_override options({{"Kelm Exchange Bonus", "55"}});
  const material_entry e = computed("2b1k3/p7/8/8/8/8/8/R3K3 w - - 0 1");
  // 105 is rook minus bishop and pawn, 500 - 325 - 70, and the endgame's 95 is 500 - 315 - 90. The
  // bonus is added once to both phases.
  EXPECT_EQ(e.opening_score, 105 + 55);
  EXPECT_EQ(e.endgame_score, 95 + 55);
  // The same material with colours exchanged: the bonus must go to the side with the rook, so the
  // whole sum, bonus included, changes sign.
  const material_entry black_side = computed("r3k3/8/8/8/8/8/P7/2B1K3 w - - 0 1");
  EXPECT_EQ(black_side.opening_score, -(105 + 55));
}

TEST(MaterialEntry, HugeSurplusAtFourTimesWeightSaturatesInsteadOfWrapping) {
  eval_test::option_override options({{"Material", "400"}});
  // Nine queens, two rooks and four minors come to at least 8775 + 1000 + 1300 = 11075, and four
  // times that is 44300, beyond the 32767 a signed 16-bit score can hold. Black is to move because
  // the queen on e2 already checks the king on e8 along the open file.
  const material_entry e = computed("4k3/8/8/8/8/8/QQQQQQQQ/QRRBBNNK b - - 0 1");
  EXPECT_EQ(e.opening_score, 32767);
  EXPECT_EQ(e.endgame_score, 32767);
}

// A FEN with the given numbers of pawns and knights on each side.
std::string counted_fen(int white_pawns, int black_pawns, int white_knights, int black_knights) {
  // Puts the men from the a-file onward and fills the rest with one digit: three pawns give "ppp5"
  // and none give "8". A full rank gets no digit, because FEN has no 0.
  auto rank = [](char man, int count) {
    std::string text(static_cast<std::size_t>(count), man);
    if (count < 8) text += std::to_string(8 - count);
    return text;
  };
  // The king stands on the e-file with knights in the corners, so one string covers zero to two
  // knights and larger counts act as two. Without knights it reads "13k21", whose adjacent digits
  // still add up to eight squares.
  std::string back_black = std::string(black_knights >= 1 ? "n" : "1") + "3k2" + (black_knights >= 2 ? "n" : "1");
  std::string back_white = std::string(white_knights >= 1 ? "N" : "1") + "3K2" + (white_knights >= 2 ? "N" : "1");
  return back_black + "/" + rank('p', black_pawns) + "/8/8/8/8/" + rank('P', white_pawns) + "/" + back_white + " w - - 0 1";
}

TEST(MaterialTable, ProbeCachesReplacesAndKeepsOldWeightsUntilReplaced) {
  eval_test::option_override fresh({});
  auto first = eval_test::from_fen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  // The low 8 bits of the material hash choose one of 256 slots, and the high 32 bits are stored
  // as key_high to tell apart configurations that share a slot.
  const uint32_t slot = static_cast<uint32_t>(first->material_hash) & 255;
  // Another configuration that falls into the same slot.
  std::unique_ptr<position> rival;
  // Tries up to 9 * 9 * 5 = 405 combinations, more than the 256 slots, and stops at the first hit
  // because each loop also tests rival.
  for (int a = 0; a <= 8 && !rival; ++a)
    for (int b = 0; b <= 8 && !rival; ++b)
      for (int n = 0; n <= 4 && !rival; ++n) {
        // n stands for the white and black knight counts (0,0), (1,0), (0,1), (2,1) and (1,2) in
        // turn.
        auto candidate = eval_test::from_fen(counted_fen(a, b, n / 3 + n % 2, n / 2));
        // Sharing the slot is not enough: a candidate with the same full hash as the first would
        // hit its entry instead of replacing it.
        if ((static_cast<uint32_t>(candidate->material_hash) & 255) == slot &&
            candidate->material_hash != first->material_hash)
          rival = std::move(candidate);
      }
  // Must stop the test here, since rival is dereferenced below.
  ASSERT_TRUE(rival) << "no configuration shares the slot";

  material_entry entry{};
  material_probe(entry, *first, eval_test::tables(0).material);
  EXPECT_EQ(entry.opening_score, 70);
  EXPECT_EQ(eval_test::tables(0).material.entries[slot].key_high, static_cast<uint32_t>(first->material_hash >> 32));

  // "setoption name Material value 50": the stored entry keeps the old weight.
  option_store_value("Material", "50");
  // Rereading the weights leaves the stored entries alone, which is what the next probe relies on:
  // it finds its key in the slot and returns the old 70.
  evaluation_weights_reread();
  material_probe(entry, *first, eval_test::tables(0).material);
  EXPECT_EQ(entry.opening_score, 70);
  // The other thread's table is its own and computes afresh.
  material_probe(entry, *first, eval_test::tables(1).material);
  // A lone pawn is worth 70 in the opening, and 50 % is weight 128, so 70 * 128 / 256 = 35.
  EXPECT_EQ(entry.opening_score, 35);

  // The rival replaces the slot; the first configuration is then computed again, with the new weight.
  material_probe(entry, *rival, eval_test::tables(0).material);
  // Confirms that the rival really took over the slot; otherwise the last probe could still hit
  // the old entry and return 70.
  EXPECT_EQ(eval_test::tables(0).material.entries[slot].key_high, static_cast<uint32_t>(rival->material_hash >> 32));
  material_probe(entry, *first, eval_test::tables(0).material);
  EXPECT_EQ(entry.opening_score, 35);
}

}  // namespace
