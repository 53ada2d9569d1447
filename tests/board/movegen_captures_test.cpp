// SPDX-License-Identifier: GPL-3.0-or-later
// The full and the capture generators against a walk over the cells: the same moves in the
// same order, over the perft positions and every position one and two moves after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/paths.h"

namespace {

// The moves of movegen_basic as a walk over the cells finds them: man by man, each step in
// list order, a slider's empty squares before the man that ends its line; a pawn's captures
// (lower file first) before its pushes; promotions as queen, knight, rook, bishop.
std::vector<move> basic_by_walk(const position& pos) {
  std::vector<move> moves;
  const int32_t* cells = pos.cells;
  const colour s = pos.side;
  const int enemy = (s ^ 1) + 1;
  auto add_pawn_move = [&](square f, square t) {
    const move base = make_move_code(f, t);
    if (!back_rank_flag[t]) {
      moves.push_back(base);
      return;
    }
    for (int kind : {move_promote_queen, move_promote_knight, move_promote_rook, move_promote_bishop})
      moves.push_back(static_cast<move>(base | kind));
  };
  for (const int32_t* l = pos.piece_list[s]; *l; l++) {
    const square f = *l;
    const bool slider = (cells[f] & mask_slider) != 0;
    for (const int32_t* step = steps_of_piece[cells[f]]; *step; step++) {
      square t = f + *step;
      for (; slider && cells[t] == cell_empty; t += *step) moves.push_back(make_move_code(f, t));
      if (cells[t] == cell_empty || (cells[t] & enemy)) moves.push_back(make_move_code(f, t));
    }
  }
  const int dir = pawn_step[s];
  for (const int32_t* l = pos.pawn_list[s]; *l; l++) {
    const square f = *l;
    if (cells[f + dir - 1] & enemy) add_pawn_move(f, f + dir - 1);
    if (cells[f + dir + 1] & enemy) add_pawn_move(f, f + dir + 1);
    if (cells[f + dir] != cell_empty) continue;
    add_pawn_move(f, f + dir);
    if (((f >> 4) ^ rank_flip[s]) == 5 && cells[f + 2 * dir] == cell_empty) moves.push_back(make_move_code(f, f + 2 * dir));
  }
  return moves;
}

// The captures and promotions among them, in the same order.
std::vector<move> tactical_moves_of(const position& pos, const std::vector<move>& moves) {
  std::vector<move> kept;
  for (const move m : moves)
    if (pos.cells[move_to(m)] != cell_empty || move_is_promotion(m)) kept.push_back(m);
  return kept;
}

std::vector<move> basic_of(const position& pos) {
  move_list list;
  list.count = 0;
  movegen_basic(list, pos);
  return std::vector<move>(list.moves, list.moves + list.count);
}

std::vector<move> captures_of(const position& pos, int already) {
  move_list list;
  list.count = already;
  for (int i = 0; i < already; i++) list.moves[i] = move_null;
  movegen_captures(list, pos);
  return std::vector<move>(list.moves + already, list.moves + list.count);
}

bool same_as_walk(const position& pos, const std::string& where) {
  std::vector<move> walk = basic_by_walk(pos);
  const std::vector<move> expected = tactical_moves_of(pos, walk);
  // A crowded set-up position has more moves than a list holds: the list keeps the first ones.
  if (walk.size() > move_list_size) walk.resize(move_list_size);
  const std::vector<move> basic = basic_of(pos);
  EXPECT_EQ(basic, walk) << where << " (basic)";
  const std::vector<move> got = captures_of(pos, 0);
  EXPECT_EQ(got, expected) << where;
  // Appending after moves already in the list gives the same moves.
  EXPECT_EQ(captures_of(pos, 37), expected) << where << " (appended)";
  return got == expected && basic == walk;
}

}  // namespace

TEST(MovegenCaptures, SameMovesAndOrderAsAWalkOverTheCells) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto cases = board_test::read_perft_file(path);
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    auto pos = board_test::from_fen(c.fen);
    ASSERT_TRUE(same_as_walk(*pos, c.fen));
    move_list first;
    movegen_legal(first, *pos);
    for (int i = 0; i < first.count; i++) {
      undo_record undo;
      board_make_move(*pos, first.moves[i], undo);
      const std::string where = c.fen + " " + board_test::text(first.moves[i]);
      ASSERT_TRUE(same_as_walk(*pos, where));
      move_list second;
      movegen_legal(second, *pos);
      for (int j = 0; j < second.count; j++) {
        undo_record undo2;
        board_make_move(*pos, second.moves[j], undo2);
        ASSERT_TRUE(same_as_walk(*pos, where + " " + board_test::text(second.moves[j])));
        board_unmake_move(*pos, second.moves[j], undo2);
      }
      board_unmake_move(*pos, first.moves[i], undo);
    }
  }
}

TEST(MovegenCaptures, CrowdedAndEdgePositions) {
  const char* fens[] = {
      // Pawns on both edge files capturing inwards, promotions with and without captures.
      "r1n1k2r/P1P3PP/8/1p4p1/P1P2P1P/8/p1p3pp/R1N1K2R w KQkq - 0 1",
      "r1n1k2r/P1P3PP/8/1p4p1/P1P2P1P/8/p1p3pp/R1N1K2R b KQkq - 0 1",
      // Sliders whose lines run to the edge over empty squares, men on a1 and h8.
      "7q/8/8/3Q4/8/8/7k/b3K3 w - - 0 1",
      "7q/8/8/3Q4/8/8/7k/b3K3 b - - 0 1",
      // Fifteen queens: more moves than a list holds, so the bounded path is taken.
      "7k/8/pppppppp/nnnnnnn1/QQQQQQQQ/QQQQQQQ1/8/K7 w - - 0 1",
      "7k/8/pppppppp/nnnnnnn1/QQQQQQQQ/QQQQQQQ1/8/K7 b - - 0 1",
  };
  for (const char* fen : fens) {
    auto pos = board_test::from_fen(fen);
    EXPECT_TRUE(same_as_walk(*pos, fen));
  }
}
