// SPDX-License-Identifier: GPL-3.0-or-later
// Line sets against stepping over the cells: first men, squares between, jump sets, and the
// king-zone reach table.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/position.h"
#include "board/rays.h"

using board_test::from_fen;
using board_test::sq;

namespace {

class Rays : public ::testing::Test {
 protected:
  void SetUp() override { board_test::init_tables(); }
};

// The set of playing squares passed from s by the step, up to (not including) the first cell
// that is not empty or the edge; `stop` gets that cell.
uint64_t walk(const position& pos, square s, int step, square& stop) {
  uint64_t passed = 0;
  square t = s + step;
  for (; pos.cells[t] == cell_empty; t += step) passed |= square_bit(t);
  stop = t;
  return passed;
}

}  // namespace

TEST_F(Rays, SquareIndexAndDirections) {
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(square_index_of(square_of_index[i]), i);
    EXPECT_EQ(square_bit(square_of_index[i]), uint64_t{1} << i);
  }
  for (int d = 0; d < 8; d++) {
    const int step = step_of_direction[d];
    EXPECT_EQ(direction_of_step(step), d);
    EXPECT_EQ(step_of_direction[d ^ 7], -step);
    EXPECT_EQ(direction_is_diagonal(d), slider_of_step[step] == flag_bishop) << step;
    EXPECT_EQ(slider_of_direction(d), slider_of_step[step]) << step;
  }
  for (int step : {0, 2, -2, 14, -14, 3}) EXPECT_EQ(direction_of_step(step), direction_none) << step;
  // No line: nothing in between, and a knight jump is never blocked.
  EXPECT_EQ(squares_between(sq("g1"), sq("f3"), direction_none), 0u);
}

// Every square and direction of a few crowded and sparse positions: the first man, the empty
// squares before it, the squares between two points of the line, and the line lengths.
TEST_F(Rays, LinesAgreeWithWalksOverTheCells) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
  };
  for (const char* fen : fens) {
    auto pos = from_fen(fen);
    for (int i = 0; i < 64; i++) {
      const square s = square_of_index[i];
      for (int d = 0; d < 8; d++) {
        const std::string where = std::string(fen) + " square " + std::to_string(i) + " direction " + std::to_string(d);
        square stop;
        const uint64_t passed = walk(*pos, s, step_of_direction[d], stop);
        EXPECT_EQ(line_stop(pos->occupied, s, d), stop) << where;
        // The empty squares before the stop: between s and the man, or the whole line.
        EXPECT_EQ(is_playing_square(stop) ? squares_between(s, stop, d) : ray_mask(s, d), passed) << where;
        int length = 0;
        uint64_t between = 0;
        for (square t = s + step_of_direction[d]; is_playing_square(t); t += step_of_direction[d]) {
          EXPECT_EQ(squares_between(s, t, d), between) << where << " to " << t;
          between |= square_bit(t);
          length++;
        }
        EXPECT_EQ(ray_mask(s, d), between) << where;
        EXPECT_EQ(ray_length(s, d), length) << where;
      }
    }
  }
}

TEST_F(Rays, JumpSetsAndLineSets) {
  for (int i = 0; i < 64; i++) {
    const square s = square_of_index[i];
    uint64_t knight = 0, king = 0, diagonal = 0, straight = 0;
    for (const int32_t* j = knight_jumps; *j; j++)
      if (is_playing_square(s + *j)) knight |= square_bit(s + *j);
    for (const int32_t* j = king_steps; *j; j++)
      if (is_playing_square(s + *j)) king |= square_bit(s + *j);
    for (int d = 0; d < 8; d++) (direction_is_diagonal(d) ? diagonal : straight) |= ray_mask(s, d);
    EXPECT_EQ(knight_reach(s), knight) << i;
    EXPECT_EQ(king_reach(s), king) << i;
    EXPECT_EQ(diagonal_lines(s), diagonal) << i;
    EXPECT_EQ(straight_lines(s), straight) << i;
  }
}

// The attackers of a square as a set: pawns and kings left out, blocked sliders too.
TEST_F(Rays, PieceAttackersOfASquare) {
  // White: queen d1, rooks a4 and h4 (h4's line to d4 blocked by the pawn on f4), bishop b2,
  // knight c2; the square d4.
  auto pos = from_fen("4k3/8/8/8/R4P1R/8/1BN5/3QK3 w - - 0 1");
  const uint64_t want = square_bit(sq("d1")) | square_bit(sq("a4")) | square_bit(sq("b2")) | square_bit(sq("c2"));
  EXPECT_EQ(piece_attackers(*pos, sq("d4"), white), want);
  EXPECT_EQ(piece_attackers(*pos, sq("d4"), black), 0u);
  // The queen and the king both reach e2; only the queen is a piece attacker.
  EXPECT_EQ(piece_attackers(*pos, sq("e2"), white), square_bit(sq("d1")));
}
