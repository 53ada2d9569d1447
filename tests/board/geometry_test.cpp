// SPDX-License-Identifier: GPL-3.0-or-later
// Square, piece and move codes and move text.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board_fixture.h"
#include "board/geometry.h"

using board_test::sq;

// Checks the lookup tables and code conversions that the board code rests on, mostly by comparing
// whole 256-entry tables with rules worked out here. A square is its rank times 16 plus its file,
// both counted from 4, which leaves a border around the playing squares. The fixture fills the
// tables before each test, because the lookups read them.
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override { board_test::init_tables(); }
};

TEST_F(Geometry, SquareIndexTablesAreInverseOnThePlayingSquaresOnly) {
  int playing = 0;
  for (int s = 0; s < 256; s++) {
    if (index_of_square[s] >= 0) {
      playing++;
      EXPECT_EQ(square_of_index[index_of_square[s]], s);
      EXPECT_TRUE(is_playing_square(s));
    } else {
      EXPECT_FALSE(is_playing_square(s)) << s;
    }
  }
  EXPECT_EQ(playing, 64);
  // Squares just outside a corner, such as 67 left of a1 and 76 right of h1, must give -1, so a
  // step off the board is noticed.
  for (int s : {0, 67, 76, 188, 255}) EXPECT_EQ(index_of_square[s], -1) << s;
  EXPECT_EQ(sq("a1"), 68);
  EXPECT_EQ(sq("h1"), 75);
  EXPECT_EQ(sq("a8"), 180);
  EXPECT_EQ(sq("h8"), 187);
  // The index packs the 64 squares by rank: h1 is 7 and a2, the next one, is 8.
  EXPECT_EQ(index_of_square[sq("h1")], 7);
  EXPECT_EQ(index_of_square[sq("a2")], 8);
}

TEST_F(Geometry, BackRankFlagMarksRanksOneAndEight) {
  for (int s = 0; s < 256; s++) {
    bool expected = (s >= 68 && s <= 75) || (s >= 180 && s <= 187);
    EXPECT_EQ(back_rank_flag[s], expected ? 1 : 0) << s;
  }
}

TEST_F(Geometry, PieceTablesKnowExactlyTheTwelveCodes) {
  const piece codes[12] = {5, 10, 17, 18, 33, 34, 65, 66, 97, 98, 129, 130};
  for (int p = 0; p < 256; p++) {
    int kind = -1;
    for (int k = 0; k < 12; k++)
      if (codes[k] == p) kind = k;
    EXPECT_EQ(kind_of_piece[p], kind) << p;
    EXPECT_EQ(type_of_piece[p], kind < 0 ? -1 : kind / 2) << p;
    // Kinds 0 and 1 are the pawns, which have no step list, so callers must not walk the null
    // pointer they get.
    bool has_steps = kind >= 2;
    EXPECT_EQ(steps_of_piece[p] != nullptr, has_steps) << p;
    if (kind >= 0) {
      EXPECT_EQ(piece_letter(p), piece_letters[kind]);
      // The low two bits of a code hold the colour plus one: 17 & 3 is 1 for white, 18 & 3 is 2
      // for black.
      EXPECT_EQ((p & 3) - 1, kind & 1) << "colour of " << p;
    }
  }
  const int32_t* knight = steps_of_piece[white_knight];
  // Steps ascend and end in 0, and the loop compares that 0 too, because walkers stop on it.
  const int32_t expected_knight[] = {-33, -31, -18, -14, 14, 18, 31, 33, 0};
  for (int i = 0; i < 9; i++) EXPECT_EQ(knight[i], expected_knight[i]);
  const int32_t* rook = steps_of_piece[black_rook];
  const int32_t expected_rook[] = {-16, -1, 1, 16, 0};
  for (int i = 0; i < 5; i++) EXPECT_EQ(rook[i], expected_rook[i]);
  // King and queen share one list, so the list alone cannot tell a slider from a single stepper.
  EXPECT_EQ(steps_of_piece[white_king], steps_of_piece[black_queen]);
}

TEST_F(Geometry, LetterAndDigitConversions) {
  EXPECT_EQ(file_from_letter('a'), 4);
  EXPECT_EQ(file_from_letter('h'), 11);
  EXPECT_EQ(rank_from_digit('1'), 4);
  EXPECT_EQ(rank_from_digit('8'), 11);
  for (int r = 4; r <= 11; r++) {
    EXPECT_EQ(((r << 4) >> 4) ^ rank_flip[white], r);
    // Flipping mirrors the rank for black: 10, the seventh rank, becomes 5, which is white's
    // second.
    EXPECT_EQ(((r << 4) >> 4) ^ rank_flip[black], 15 - r);
  }
}

TEST_F(Geometry, MoveText) {
  struct row {
    move m;
    const char* text;
  } rows[] = {
      {make_move_code(sq("e2"), sq("e4")), "e2e4"},
      {make_move_code(sq("e7"), sq("e8"), move_promote_queen), "e7e8q"},
      {make_move_code(sq("b2"), sq("a1"), move_promote_knight), "b2a1n"},
      {make_move_code(sq("g7"), sq("h8"), move_promote_rook), "g7h8r"},
      {make_move_code(sq("c2"), sq("c1"), move_promote_bishop), "c2c1b"},
      {make_move_code(sq("e1"), sq("g1"), move_castle), "e1g1"},
      {make_move_code(sq("e5"), sq("d6"), move_en_passant), "e5d6"},
      {move_null, "null"},
      {move_none, "a1a1"},
  };
  for (const row& r : rows) {
    char buffer[6];
    EXPECT_TRUE(move_to_text(r.m, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, r.text);
  }
  char small[8];
  std::memset(small, 'x', sizeof small);
  // A promotion needs five letters and the terminator, so size 5 is refused and the buffer must
  // stay untouched.
  EXPECT_FALSE(move_to_text(make_move_code(sq("e7"), sq("e8"), move_promote_queen), small, 5));
  for (char c : small) EXPECT_EQ(c, 'x');
}

TEST_F(Geometry, MoveCodeLayout) {
  move m = make_move_code(sq("g7"), sq("h8"), move_promote_queen);
  // The kind sits in the top four bits, the from index in the next six and the to index in the low
  // six: g7 is 54 and h8 is 63, giving 0xBDBF.
  EXPECT_EQ(m, 0xB000 | (54 << 6) | 63);
  EXPECT_EQ(move_from(m), sq("g7"));
  EXPECT_EQ(move_to(m), sq("h8"));
  EXPECT_TRUE(move_is_promotion(m));
  EXPECT_FALSE(move_is_promotion(make_move_code(sq("e5"), sq("d6"), move_en_passant)));
  // The null move borrows the squares a1 and d2, so it has to be recognised before its squares are
  // read as a real move.
  EXPECT_EQ(move_null, make_move_code(sq("a1"), sq("d2")));
}
