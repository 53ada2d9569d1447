// SPDX-License-Identifier: GPL-3.0-or-later
// Chess960 spoken to both programs as a GUI does: the option, FENs with rook files, and castles
// written as the king taking its rook, in the search's lines and its best move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/engine_session.h"
#include "support/child_process.h"
#include "support/paths.h"

namespace {

class Chess960Engine : public ::testing::TestWithParam<const char*> {};

// Black's king is walled in on d8; castling long puts the rook on the open d-file: mate.
TEST_P(Chess960Engine, FindsTheMateByCastlingAndWritesItAsTheKingTakingItsRook) {
  auto engine = board_test::start_engine(GetParam());
  engine->send("setoption name UCI_Chess960 value true");
  engine->send("position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1");
  engine->send("go depth 4");
  std::vector<std::string> lines;
  while (auto line = engine->read_line(board_test::reply_ms)) {
    lines.push_back(*line);
    if (line->rfind("bestmove", 0) == 0) break;
  }
  ASSERT_FALSE(lines.empty()) << engine->error_text();
  EXPECT_EQ(lines.back(), "bestmove b1a1");
  bool mate_line = false;
  for (const std::string& l : lines) mate_line |= l.find("score mate 1 ") != std::string::npos && l.find(" pv b1a1") != std::string::npos;
  EXPECT_TRUE(mate_line);
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(board_test::reply_ms), 0);
}

// A game that castles both ways by the Chess960 rules, then one the standard way after the
// option is switched off again.
TEST_P(Chess960Engine, PlaysOnAfterCastlesAndTheOptionGoesBackToStandard) {
  auto engine = board_test::start_engine(GetParam());
  engine->send("setoption name UCI_Chess960 value true");
  engine->send("position fen rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w HAha - 0 1 moves b1a1 b8a8");
  engine->send("go depth 3");
  std::string best;
  while (auto line = engine->read_line(board_test::reply_ms)) {
    if (line->rfind("bestmove", 0) == 0) {
      best = *line;
      break;
    }
  }
  EXPECT_EQ(best.rfind("bestmove ", 0), 0u) << engine->error_text();
  engine->send("setoption name UCI_Chess960 value false");
  engine->send("position fen rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w HAha - 0 1");
  auto status = engine->wait_exit(board_test::reply_ms);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  EXPECT_EQ(engine->error_text(), "board_from_fen(): bad FEN (pos=40)\n");
}

// "searchmoves" reads a castle as "position ... moves" does: in Chess960 the king taking its
// rook or its two-file step, in standard chess the two-file step only (there the king taking
// its rook is no move at all, and the other listed move is the only one searched).
TEST_P(Chess960Engine, SearchmovesTakesACastleInTheSpellingsPositionMovesTakes) {
  struct row {
    bool chess960;
    const char* castling;
    const char* listed;
    const char* best;
  };
  const row rows[] = {
      {true, "HAha", "e1g1", "bestmove e1h1"}, {true, "HAha", "e1h1", "bestmove e1h1"},
      {true, "HAha", "e1c1", "bestmove e1a1"}, {false, "KQkq", "e1g1", "bestmove e1g1"},
      {false, "KQkq", "e1h1 a2a3", "bestmove a2a3"},
  };
  auto engine = board_test::start_engine(GetParam());
  engine->send("setoption name OwnBook value false");
  for (const row& r : rows) {
    engine->send(std::string("setoption name UCI_Chess960 value ") + (r.chess960 ? "true" : "false"));
    engine->send(std::string("position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w ") + r.castling + " - 0 1");
    engine->send(std::string("go depth 3 searchmoves ") + r.listed);
    std::string best;
    while (auto line = engine->read_line(board_test::reply_ms)) {
      if (line->rfind("bestmove", 0) == 0) {
        best = line->substr(0, line->find(" ponder"));
        break;
      }
    }
    EXPECT_EQ(best, r.best) << r.listed << (r.chess960 ? " in Chess960 " : " ") << engine->error_text();
  }
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(board_test::reply_ms), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Chess960Engine, ::testing::Values("kelm", "kelm_dual"));

TEST(Chess960Fen, AFieldOfOtherLettersIsABadFen) {
  for (const char* fen : {"4k3/8/8/8/8/8/8/R3K2R w HAx - 0 1", "4k3/8/8/8/8/8/8/R3K2R w AH1 - 0 1"}) {
    auto engine = board_test::start_engine();
    engine->send("setoption name UCI_Chess960 value true");
    engine->send(std::string("position fen ") + fen);
    auto status = engine->wait_exit(board_test::reply_ms);
    ASSERT_TRUE(status.has_value()) << fen;
    EXPECT_EQ(*status, 1) << fen;
    EXPECT_EQ(engine->error_text(), "board_from_fen(): bad FEN (pos=26)\n") << fen;
  }
}

TEST(Chess960PerftTool, CountsAndDividesWithRookFilesAndKingTakesRook) {
  auto run = [](const std::vector<std::string>& args) {
    child_process tool(kelm_test::build_dir() + "/kelm_bench", args);
    std::vector<std::string> lines;
    while (auto line = tool.read_line(kelm_test::search_timeout_ms)) lines.push_back(*line);
    EXPECT_EQ(tool.wait_exit(kelm_test::search_timeout_ms), 0);
    return lines;
  };
  auto lines = run({"perft", "--chess960", "3", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "nodes 12189");
  lines = run({"divide", "--chess960", "1", "4k3/8/8/8/8/8/8/RK6 w A - 0 1"});
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[11], "b1a1 1");
  EXPECT_EQ(lines[12], "nodes 12");
}

}  // namespace
