// SPDX-License-Identifier: GPL-3.0-or-later
// Attack tables by square difference, attack tests and checkers.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/position.h"

using board_test::from_fen;
using board_test::sq;

class AttackTables : public ::testing::Test {
 protected:
  void SetUp() override { board_test::init_tables(); }
};

TEST_F(AttackTables, DistanceAndSteps) {
  EXPECT_EQ(king_distance[0], 0);
  EXPECT_EQ(king_distance[119], 7);
  EXPECT_EQ(king_distance[-119], 7);
  EXPECT_EQ(king_distance[-16], 1);
  EXPECT_EQ(king_distance[8], -1);
  EXPECT_EQ(king_distance[-24], -1);
  EXPECT_EQ(line_step[119], 17);
  EXPECT_EQ(line_step[7], 1);
  EXPECT_EQ(line_step[-112], -16);
  EXPECT_EQ(line_step[33], 0);
  EXPECT_EQ(attack_step[33], 33);
  EXPECT_EQ(attack_step[-14], -14);
  EXPECT_EQ(attack_step[34], 17);
  EXPECT_EQ(slider_of_step[-15], 32);
  EXPECT_EQ(slider_of_step[16], 64);
  EXPECT_EQ(slider_of_step[14], 0);
  // The direction of a difference is that of its line step (none for jumps and the rest).
  for (int d = -119; d <= 119; d++) EXPECT_EQ(line_direction(d), direction_of_step(line_step[d])) << d;
}

TEST_F(AttackTables, AttackerMasks) {
  EXPECT_EQ(attacker_mask[16], flag_rook | flag_king);
  EXPECT_EQ(attacker_mask[17], flag_white_pawn | flag_bishop | flag_king);
  EXPECT_EQ(attacker_mask[-15], flag_black_pawn | flag_bishop | flag_king);
  EXPECT_EQ(attacker_mask[32], flag_rook);
  EXPECT_EQ(attacker_mask[31], flag_knight);
  EXPECT_EQ(attacker_mask[0], 0);
  // No colour bit ever, so colour bits of a code never match.
  for (int d = -119; d <= 119; d++) EXPECT_EQ(attacker_mask[d] & 3, 0) << d;
}

TEST_F(AttackTables, SquareAttacked) {
  auto initial = from_fen(start_fen);
  EXPECT_TRUE(square_attacked(*initial, sq("f3"), white));
  EXPECT_FALSE(square_attacked(*initial, sq("e4"), white));
  EXPECT_TRUE(square_attacked(*initial, sq("f6"), black));
  EXPECT_FALSE(square_attacked(*initial, sq("e1"), black));

  auto blocked = from_fen("4k3/8/8/8/8/8/8/RN2K1Nr w - - 0 1");
  EXPECT_FALSE(square_attacked(*blocked, sq("h1"), white));  // b1 blocks the rook
  EXPECT_TRUE(square_attacked(*blocked, sq("f3"), white));    // the knight jumps
  EXPECT_TRUE(square_attacked(*blocked, sq("g1"), black));
  EXPECT_FALSE(square_attacked(*blocked, sq("f1"), black));  // g1 blocks the black rook

  auto pawns = from_fen("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
  EXPECT_TRUE(square_attacked(*pawns, sq("c4"), black));
  EXPECT_TRUE(square_attacked(*pawns, sq("e4"), black));
  EXPECT_FALSE(square_attacked(*pawns, sq("d4"), black));
  EXPECT_FALSE(square_attacked(*pawns, sq("c6"), black));
}

TEST_F(AttackTables, CheckersInTheOrderFound) {
  // Checkers as (square, direction) in the order recorded; direction 0 for a pawn or a knight.
  struct row {
    const char* what;
    const char* fen;
    std::vector<std::pair<const char*, int>> checkers;
  };
  const row rows[] = {
      {"rook and knight", "4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1", {{"e8", 16}, {"d3", 0}}},
      {"a pawn before the pieces", "4k3/8/8/b7/8/8/5p2/4K3 w - - 0 1", {{"f2", 0}, {"a5", 15}}},
      {"two pawns (a set-up position): the higher file first", "4k3/8/8/3p1p2/4K3/8/8/8 w - - 0 1",
       {{"f5", 0}, {"d5", 0}}},
      {"nothing checks", start_fen, {}},
      {"black to move, a pawn between blocks the bishop", "8/8/2k5/8/4P3/8/8/4K2B b - - 0 1", {}},
      {"black to move: the white pawn checks upwards, before the bishop", "8/8/2k5/1P6/8/8/8/4K2B b - - 0 1",
       {{"b5", 0}, {"h1", -15}}},
  };
  for (const row& r : rows) {
    check_set c;
    std::memset(&c, 0x55, sizeof c);  // every field read below must be written
    board_checkers(*from_fen(r.fen), c);
    ASSERT_EQ(c.count, static_cast<int>(r.checkers.size())) << r.what;
    for (std::size_t i = 0; i < r.checkers.size(); ++i) {
      EXPECT_EQ(c.squares[i], sq(r.checkers[i].first)) << r.what;
      EXPECT_EQ(c.directions[i], r.checkers[i].second) << r.what;
    }
    // The list ends after the last checker.
    EXPECT_EQ(c.squares[r.checkers.size()], 0) << r.what;
    EXPECT_EQ(c.directions[r.checkers.size()], 0) << r.what;
  }
}
