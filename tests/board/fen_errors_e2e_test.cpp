// SPDX-License-Identifier: GPL-3.0-or-later
// FEN texts from the GUI: each one either sets up a position or ends the engine with the
// set-up's message and status 1.
#include <gtest/gtest.h>

#include <string>

#include "board/engine_session.h"

namespace {

struct fatal_case {
  const char* fen;
  const char* message;
};

const char* const illegal = "board_init_list(): illegal position\n";

const fatal_case fatal_cases[] = {
    // Board field.
    {"rnbqkbnr/pppp", "board_from_fen(): bad FEN (pos=13)\n"},
    {"8/8/8", "board_from_fen(): bad FEN (pos=5)\n"},
    {"moves e2e4", "board_from_fen(): bad FEN (pos=0)\n"},  // an empty FEN before the moves
    {"9/8/8/8/8/8/8/K6k w - - 0 1", "board_from_fen(): bad FEN (pos=0)\n"},
    {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", "board_from_fen(): bad FEN (pos=2)\n"},
    {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", "board_from_fen(): bad FEN (pos=19)\n"},
    {"4k3/8.8/8/8/8/8/4K3 w - - 0 1", "board_from_fen(): bad FEN (pos=5)\n"},
    {"4k3/8/8/8/8/8/8/4X3 w - - 0 1", "board_from_fen(): bad FEN (pos=17)\n"},
    {"4k3/8/8/8/8/8/8/4K3", "board_from_fen(): bad FEN (pos=19)\n"},
    // Side field.
    {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "board_from_fen(): bad FEN (pos=20)\n"},
    {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "board_from_fen(): bad FEN (pos=20)\n"},
    {"4k3/8/8/8/8/8/8/4K3 w", "board_from_fen(): bad FEN (pos=21)\n"},
    {"4k3/8/8/8/8/8/8/4K3 w- - 0 1", "board_from_fen(): bad FEN (pos=21)\n"},
    // Castling field.
    {"r3k2r/8/8/8/8/8/8/R3K2R w kQ - 0 1", "board_from_fen(): bad FEN (pos=27)\n"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkqx - 0 1", "board_from_fen(): bad FEN (pos=30)\n"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "board_from_fen(): bad FEN (pos=30)\n"},
    // En-passant field.
    {"4k3/8/8/8/8/8/8/4K3 w - i6 0 1", "board_from_fen(): bad FEN (pos=24)\n"},
    {"4k3/8/8/8/8/8/8/4K3 b - e6 0 1", "board_from_fen(): bad FEN (pos=25)\n"},
    {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", "board_from_fen(): bad FEN (pos=25)\n"},
    {"4k3/8/8/8/8/8/8/4K3 w - e", "board_from_fen(): bad FEN (pos=25)\n"},
    {"4k3/8/8/8/8/8/8/4K3 w - -0 1", "board_from_fen(): bad FEN (pos=25)\n"},
    // Illegal positions.
    {"8/8/8/8/8/8/8/8 w - - 0 1", illegal},
    {"4k3/8/8/8/8/8/8/8 w - - 0 1", illegal},
    {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", illegal},
    {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", illegal},
    {"4k3/8/8/8/8/8/8/4K2p w - - 0 1", illegal},
    {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", illegal},  // black, not to move, is in check
    {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", illegal},  // a pawn on rank 1
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", illegal},   // nine white pawns
    {"4k3/8/8/8/NNNNNNNN/PPPPPPPP/8/4K3 w - - 0 1", illegal},  // seventeen white men
    {"4k3/8/8/8/NNNNNNNN/NNNNNNNN/8/4K3 w - - 0 1", illegal},  // seventeen white pieces
    {"4k3/8/8/8/1q6/3n4/8/r3K3 w - - 0 1", illegal},  // three checkers
};

class FenFatal : public ::testing::TestWithParam<fatal_case> {};

TEST_P(FenFatal, EndsTheEngineWithTheMessageAndStatusOne) {
  const fatal_case& c = GetParam();
  auto engine = board_test::start_engine();
  ASSERT_TRUE(engine->running());
  engine->send(std::string("position fen ") + c.fen);
  auto status = engine->wait_exit(board_test::reply_ms);
  ASSERT_TRUE(status.has_value()) << c.fen;
  EXPECT_EQ(*status, 1) << c.fen;
  EXPECT_EQ(engine->error_text(), c.message) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Cases, FenFatal, ::testing::ValuesIn(fatal_cases));

// Texts that are not errors: missing optional fields, dropped rights and targets.
TEST(FenAccepted, EngineKeepsRunning) {
  const char* fens[] = {
      "4k3/8/8/8/8/8/8/4K3 w - -",
      "4k3/8/8/8/8/8/8/4K3 w - - 0",
      "4k3/8/8/8/8/8/8/4K3 b KQkq e3 12 40 anything after",
      "4k3/8/8/8/8/8/8/4K3 w  - 0 1",  // an empty castling field
      "4k3/8/8/8/8/8/8/4K3 w - - 99999999999999999999999 1",
      // Nothing after "fen ": the trailing blank is no part of the line, which is then
      // "position fen", the start position.
      "",
  };
  auto engine = board_test::start_engine();
  for (const char* fen : fens) {
    engine->send(std::string("position fen ") + fen);
    auto lines = board_test::lines_before_ready(*engine);
    ASSERT_TRUE(lines.has_value()) << fen << ": " << engine->error_text();
  }
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(board_test::reply_ms), 0);
}

TEST(FenAccepted, TenWhiteBishopsOnlyPrintALineForEachColour) {
  auto engine = board_test::start_engine();
  engine->send("position fen 4k3/8/8/8/8/8/BBBBBBBB/BB2K3 w - - 0 1");
  auto lines = board_test::lines_before_ready(*engine);
  ASSERT_TRUE(lines.has_value()) << engine->error_text();
  int printed = 0;
  for (const std::string& line : *lines) printed += line == "illegal position!";
  EXPECT_EQ(printed, 2);
}

}  // namespace
