// SPDX-License-Identifier: GPL-3.0-or-later
// The FEN writer: every position of the perft data written and read back is the same
// position, with the same rooks behind its Chess960 castling rights.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "board/board_fixture.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/paths.h"

namespace {

// The position read back from its own FEN, after each of its legal moves as well.
void expect_round_trips(const std::string& fen, bool chess960) {
  auto pos = board_test::from_fen(fen, chess960);
  move_list moves;
  movegen_legal(moves, *pos);
  for (int i = -1; i < moves.count; ++i) {
    undo_record undo;
    if (i >= 0) board_make_move(*pos, moves.moves[i], undo);
    char text[fen_text_size];
    board_to_fen(*pos, 7, text);
    auto again = board_test::from_fen(text, chess960);
    EXPECT_EQ(again->hash, pos->hash) << fen << " -> " << text;
    EXPECT_EQ(again->castle_rights, pos->castle_rights) << text;
    EXPECT_EQ(again->halfmove_clock, pos->halfmove_clock) << text;
    EXPECT_EQ(fen_fullmove_number(text), 7) << text;
    for (int right = 0; right < 4; ++right) {
      if (pos->castle_rights & (1 << right)) {
        EXPECT_EQ(again->castling.rules[right].rook_from, pos->castling.rules[right].rook_from) << text;
      }
    }
    if (i >= 0) board_unmake_move(*pos, moves.moves[i], undo);
  }
}

void expect_file_round_trips(const std::string& name, bool chess960) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file(name));
  std::ifstream data(path);
  int count = 0;
  for (std::string line; std::getline(data, line); ++count) expect_round_trips(line.substr(0, line.find(" ;")), chess960);
  EXPECT_GT(count, 40);
}

TEST(FenWrite, PerftPositionsAndTheirChildrenReadBack) {
  board_test::init_tables();
  expect_file_round_trips("perft.epd", false);
}

TEST(FenWrite, Chess960PositionsKeepTheirRooks) {
  board_test::init_tables();
  expect_file_round_trips("chess960_perft.epd", true);
}

TEST(FenWrite, StartPositionAndMoveNumbers) {
  board_test::init_tables();
  position pos;
  board_from_fen(pos, start_fen);
  char text[fen_text_size];
  board_to_fen(pos, 1, text);
  EXPECT_STREQ(text, start_fen);
  EXPECT_EQ(fen_fullmove_number("8/8/8/8/8/8/8/K6k w - - 3 41"), 41);
  EXPECT_EQ(fen_fullmove_number("8/8/8/8/8/8/8/K6k w - -"), 1);
  EXPECT_EQ(fen_fullmove_number("8/8/8/8/8/8/8/K6k w - - 0 x"), 1);
}

}  // namespace
