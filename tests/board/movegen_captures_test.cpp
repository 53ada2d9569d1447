// The capture generator against the full generator: the same captures and promotions, in the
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

// The captures and promotions of movegen_basic, which lists a pawn's captures before its push.
std::vector<move> tactical_moves_of_basic(const position& pos) {
  move_list basic;
  basic.count = 0;
  movegen_basic(basic, pos);
  std::vector<move> kept;
  for (int i = 0; i < basic.count; i++) {
    const move m = basic.moves[i];
    if (pos.cells[move_to(m)] != cell_empty || move_is_promotion(m)) kept.push_back(m);
  }
  return kept;
}

std::vector<move> captures_of(const position& pos, int already) {
  move_list list;
  list.count = already;
  for (int i = 0; i < already; i++) list.moves[i] = move_null;
  movegen_captures(list, pos);
  return std::vector<move>(list.moves + already, list.moves + list.count);
}

bool same_as_basic(const position& pos, const std::string& where) {
  const std::vector<move> expected = tactical_moves_of_basic(pos);
  const std::vector<move> got = captures_of(pos, 0);
  EXPECT_EQ(got, expected) << where;
  // Appending after moves already in the list gives the same moves.
  EXPECT_EQ(captures_of(pos, 37), expected) << where << " (appended)";
  return got == expected;
}

}  // namespace

TEST(MovegenCaptures, SameMovesAndOrderAsTheFullGenerator) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto cases = board_test::read_perft_file(path);
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    auto pos = board_test::from_fen(c.fen);
    ASSERT_TRUE(same_as_basic(*pos, c.fen));
    move_list first;
    movegen_legal(first, *pos);
    for (int i = 0; i < first.count; i++) {
      undo_record undo;
      board_make_move(*pos, first.moves[i], undo);
      const std::string where = c.fen + " " + board_test::text(first.moves[i]);
      ASSERT_TRUE(same_as_basic(*pos, where));
      move_list second;
      movegen_legal(second, *pos);
      for (int j = 0; j < second.count; j++) {
        undo_record undo2;
        board_make_move(*pos, second.moves[j], undo2);
        ASSERT_TRUE(same_as_basic(*pos, where + " " + board_test::text(second.moves[j])));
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
    EXPECT_TRUE(same_as_basic(*pos, fen));
  }
}
