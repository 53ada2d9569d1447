// SPDX-License-Identifier: GPL-3.0-or-later
// Weights from the percentage options, the piece-square tables and the small lookup tables.
#include <gtest/gtest.h>

#include "board/geometry.h"
#include "eval/bit_tables.h"
#include "eval/eval_fixture.h"
#include "eval/weights.h"

namespace {

// Checks the numbers the evaluation reads: weights derived from the options, the piece-square
// tables built with them, and the fixed lookup tables. Data runs from an option's percentage to a
// weight in 256ths and on into each table entry, so the tests either construct an override and
// read the result, or call tables_ready and read the defaults. Two square numberings meet here:
// pst is indexed 0 to 63 from a1 to h8 by way of index_of, while the bit tables are indexed by
// file numbers 4 to 11.
int index_of(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A percentage becomes percent * 256 / 100 with the fraction dropped: 33 gives 84.48 and so 84.
// Applying a weight multiplies and then divides by 256.
TEST(Weights, PercentagesBecomeWeightsIn256ths) {
  EXPECT_EQ(percent_to_weight(0), 0);
  EXPECT_EQ(percent_to_weight(33), 84);
  EXPECT_EQ(percent_to_weight(50), 128);
  EXPECT_EQ(percent_to_weight(100), 256);
  EXPECT_EQ(percent_to_weight(400), 1024);
  // Scaling truncates toward zero.
  EXPECT_EQ(weight_apply(-3, 100), -1);
  // -128 / 256 is -0.5 and must become 0. An arithmetic right shift rounds down and would give -1,
  // so it cannot replace the division.
  EXPECT_EQ(weight_apply(-1, 128), 0);
  EXPECT_EQ(weight_apply(-135, 1024), -540);
}

TEST(Weights, OutOfRangeOptionValuesAreHeldInTheirRange) {
  // Clamping has to come before the conversion to 256ths: 100000000 * 256 does not fit in 32 bits.
  // Held at 400 %, the weight is 1024.
  eval_test::option_override options({{"Material", "100000000"},
                                      {"King Safety", "-5"},
                                      {"Kelm Lazy Eval Margin", "99999"},
                                      {"Kelm Exchange Bonus", "-40"}});
  EXPECT_EQ(material_weight, 1024);
  EXPECT_EQ(king_safety_weight, 0);
  EXPECT_EQ(lazy_eval_margin, 900);
  EXPECT_EQ(exchange_bonus, 0);
}

// Percentages arrive as weights (50 becomes 128), switches as 0 or 1, and margins and the exchange
// bonus as the plain number.
TEST(Weights, SettingsFollowTheOptions) {
  eval_test::option_override options({{"Piece Activity", "50"},
                                      {"Passed Pawns", "33"},
                                      {"Kelm Lazy Eval", "false"},
                                      {"Kelm Lazy Eval Margin", "150"},
                                      {"Kelm King Safety", "true"},
                                      {"Kelm King Safety Margin", "900"},
                                      {"Kelm Exchange Bonus", "35"}});
  EXPECT_EQ(piece_activity_weight, 128);
  EXPECT_EQ(passed_pawn_weight, 84);
  EXPECT_EQ(lazy_eval, 0);
  EXPECT_EQ(lazy_eval_margin, 150);
  EXPECT_EQ(king_safety_alt, 1);
  EXPECT_EQ(king_safety_margin, 900);
  EXPECT_EQ(exchange_bonus, 35);
}

// One expected table entry. Values are from White's view, so what is good for Black is negative:
// the black king on g8 has -50 where the white king on g1 has 50.
struct pst_case {
  int kind;
  const char* square;
  int opening, endgame;
};

TEST(PieceSquare, WorkedEntriesAtDefaultWeights) {
  eval_test::tables_ready();
  const pst_case cases[] = {
      {kind_white_knight, "e4", 15, 10},   {kind_white_knight, "a8", -135, -40}, {kind_white_bishop, "d4", 8, 6},
      {kind_white_king, "g1", 50, -48},    {kind_black_pawn, "e5", -25, 0},      {kind_white_pawn, "d3", 15, 0},
      {kind_white_pawn, "a2", -15, 0},     {kind_white_bishop, "a1", -18, -18},  {kind_white_bishop, "h1", -18, -18},
      {kind_white_rook, "d5", 3, 0},       {kind_white_queen, "e1", -5, -8},    {kind_white_queen, "d4", 0, 8},
      {kind_black_king, "g8", -50, 48},    {kind_black_knight, "h1", 135, 40},   {kind_white_knight, "h8", -135, -40},
  };
  for (const pst_case& c : cases) {
    // Squares count from a1 = 0 along each rank, so e4 is 3 * 8 + 4 = 28.
    const pst_pair entry = pst[c.kind][index_of(c.square)];
    EXPECT_EQ(entry.opening, c.opening) << piece_letters[c.kind] << " on " << c.square;
    EXPECT_EQ(entry.endgame, c.endgame) << piece_letters[c.kind] << " on " << c.square;
  }
}

TEST(PieceSquare, BlackTablesAreWhiteReflectedAndNegated) {
  eval_test::tables_ready();
  // White kinds are the even numbers, each followed by its black counterpart, so stepping by 2 and
  // adding 1 covers all twelve.
  for (int kind = 0; kind < 12; kind += 2)
    for (int index = 0; index < 64; ++index) {
      // XOR with 56 flips the rank and keeps the file: e4 is 28 and 28 ^ 56 = 36 is e5. A black
      // man on e4 therefore scores the negative of a white one on e5.
      EXPECT_EQ(pst[kind + 1][index].opening, -pst[kind][index ^ 56].opening);
      EXPECT_EQ(pst[kind + 1][index].endgame, -pst[kind][index ^ 56].endgame);
    }
}

TEST(PieceSquare, WeightsScaleTheirOwnTables) {
  {
    eval_test::option_override options({{"Piece Square Activity", "400"}});
    // Four times the default -135; the king's endgame value below goes from -48 to -192 in the
    // same way.
    EXPECT_EQ(pst[kind_white_knight][index_of("a8")].opening, -540);
    EXPECT_EQ(pst[kind_white_king][index_of("g1")].opening, 50);   // king opening follows King Safety
    EXPECT_EQ(pst[kind_white_king][index_of("g1")].endgame, -192);
    // Pawn tables follow Pawn Structure and not Piece Square Activity, so this stays at its
    // default of 25.
    EXPECT_EQ(pst[kind_white_pawn][index_of("e4")].opening, 25);
  }
  {
    eval_test::option_override options({{"Pawn Structure", "0"}});
    for (int index = 0; index < 64; ++index) {
      EXPECT_EQ(pst[kind_white_pawn][index].opening, 0);
      EXPECT_EQ(pst[kind_black_pawn][index].opening, 0);
    }
    EXPECT_EQ(pst[kind_white_knight][index_of("e4")].opening, 15);
    EXPECT_EQ(pst[kind_white_king][index_of("g1")].opening, 50);
  }
  {
    eval_test::option_override options({{"King Safety", "50"}});
    // Half of 50, while the endgame value keeps its default because it belongs to Piece Square
    // Activity.
    EXPECT_EQ(pst[kind_white_king][index_of("g1")].opening, 25);
    EXPECT_EQ(pst[kind_white_king][index_of("g1")].endgame, -48);
  }
  {
    // With all six percentages at 0, an entry that is still non-zero would be one that no weight
    // reaches.
    eval_test::option_override options({{"Material", "0"},
                                        {"Piece Activity", "0"},
                                        {"Piece Square Activity", "0"},
                                        {"King Safety", "0"},
                                        {"Pawn Structure", "0"},
                                        {"Passed Pawns", "0"}});
    for (const auto& table : pst)
      for (const pst_pair& entry : table) {
        EXPECT_EQ(entry.opening, 0);
        EXPECT_EQ(entry.endgame, 0);
      }
  }
}

TEST(LookupTables, PieceValuesMobilityAndZoneWeights) {
  eval_test::tables_ready();
  // In a man's code bit 0 marks White and bit 1 marks Black, as in 17 and 18 or 97 and 98. Codes 1
  // and 96 belong to no man and read -1, while 0 and 16 read 0.
  const int values[][2] = {{0, 0},      {16, 0},     {5, 100},     {10, 100},     {17, 325},   {34, 325},
                           {65, 500},   {98, 1000},  {129, 10000}, {130, 10000},  {1, -1},     {96, -1}};
  for (const auto& v : values) EXPECT_EQ(piece_value[v[0]], v[1]) << "code " << v[0];

  // Walks all 256 codes and not just the twelve men, so a stray entry for an unused code is caught
  // as well.
  for (int code = 0; code < 256; ++code) {
    const bool empty = code == 0;
    const bool black_man = code == 10 || code == 18 || code == 34 || code == 66 || code == 98 || code == 130;
    const bool white_man = code == 5 || code == 17 || code == 33 || code == 65 || code == 97 || code == 129;
    // A square counts as a target when it is empty or holds an enemy man, so each side's own men
    // read 0, and so do codes that are no man at all.
    EXPECT_EQ(mobility_target[white][code], empty || black_man ? 1 : 0) << code;
    EXPECT_EQ(mobility_target[black][code], empty || white_man ? 1 : 0) << code;
    // Minors weigh 1, rooks 2 and queens 4 for either colour; pawns, kings and the remaining codes
    // weigh 0.
    const int zone = (code == 17 || code == 18 || code == 33 || code == 34) ? 1
                     : (code == 65 || code == 66)                           ? 2
                     : (code == 97 || code == 98)                           ? 4
                                                                            : 0;
    EXPECT_EQ(zone_attack_weight[code], zone) << code;
  }
}

TEST(LookupTables, BitAndMaskTables) {
  struct row {
    int x, of, below, upto, above, from, after, after2, after3;
  };
  // x is a file number, 4 for the a-file to 11 for the h-file, and its bit is x - 4. For x = 7,
  // the d-file, the bit is 0x08, the files below it are 0x07 and the next three are 0x70. Near the
  // edge the ranges are cut off: from the g-file, one, two or three files onward all leave just
  // 0x80.
  const row rows[] = {
      {4, 0x01, 0x00, 0x01, 0xFE, 0xFF, 0x02, 0x06, 0x0E},
      {7, 0x08, 0x07, 0x0F, 0xF0, 0xF8, 0x10, 0x30, 0x70},
      {10, 0x40, 0x3F, 0x7F, 0x80, 0xC0, 0x80, 0x80, 0x80},
      {11, 0x80, 0x7F, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00},
  };
  for (const row& r : rows) {
    EXPECT_EQ(bit_of[r.x], r.of) << r.x;
    EXPECT_EQ(bits_below[r.x], r.below) << r.x;
    EXPECT_EQ(bits_upto[r.x], r.upto) << r.x;
    EXPECT_EQ(bits_above[r.x], r.above) << r.x;
    EXPECT_EQ(bits_from[r.x], r.from) << r.x;
    EXPECT_EQ(bit_after[r.x], r.after) << r.x;
    EXPECT_EQ(bits_after2[r.x], r.after2) << r.x;
    EXPECT_EQ(bits_after3[r.x], r.after3) << r.x;
  }
  // The neighbours of the a- and h-files read as empty.
  for (const auto* table : {&bit_of, &bits_below, &bits_upto, &bits_above, &bits_from, &bit_after, &bits_after2, &bits_after3}) {
    EXPECT_EQ((*table)[3], 0);
    EXPECT_EQ((*table)[12], 0);
  }
  // An empty mask has its lowest file at 11 and its highest at 4, the wrong way round. Code that
  // needs a real file has to test for an empty mask first, because both values are also valid
  // files.
  EXPECT_EQ(mask_lowest[0], 11);
  EXPECT_EQ(mask_highest[0], 4);
  EXPECT_EQ(mask_count[0], 0);
  EXPECT_EQ(mask_mirror[0], 0);
  EXPECT_EQ(mask_mirror[0x01], 0x80);
  // Mirroring swaps bit i with bit 7 - i, so bits 1 and 2 move to 6 and 5.
  EXPECT_EQ(mask_mirror[0x06], 0x60);
  EXPECT_EQ(mask_count[0xFF], 8);
  // 0x28 has bits 3 and 5 set, which are files 7 and 9 once the offset of 4 is added.
  EXPECT_EQ(mask_lowest[0x28], 7);
  EXPECT_EQ(mask_highest[0x28], 9);
  // Mirroring twice must give back the same mask, which also proves that no two masks share a
  // mirror image.
  for (int m = 0; m < 256; ++m) EXPECT_EQ(mask_mirror[mask_mirror[m]], m);
}

}  // namespace
