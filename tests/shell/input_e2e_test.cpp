// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: input as GUIs really write it never stalls or misleads the engine:
// lines that arrive in pieces, blanks and tabs between words, "go" alone, and a
// game too long for any short line buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/search_session.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::move_is_legal;
using kelm_test::reply_ms;
using kelm_test::starts_with;

class InputEndToEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(InputEndToEnd, LineCutShortDoesNotStallTheSearch) {
  engine_under_test engine(GetParam());
  engine.send("go movetime 200");
  // The GUI has written half a line: the search must not wait for the rest.
  ASSERT_TRUE(engine.child().send_bytes("isre"));
  const std::vector<std::string> lines = engine.until_bestmove();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(lines.back()))) << lines.back();
  for (const std::string& line : lines) EXPECT_NE(line, "readyok");
  // The rest of the line completes the command.
  ASSERT_TRUE(engine.child().send_bytes("ady\n"));
  const auto ready = engine.child().read_line(reply_ms);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, "readyok");
}

TEST_P(InputEndToEnd, PieceByPieceLinesDuringASearchAreAnsweredWhenComplete) {
  engine_under_test engine(GetParam());
  engine.send("go infinite");
  for (const char* piece : {"is", "rea", "dy\nst", "op"}) {
    ASSERT_TRUE(engine.child().send_bytes(piece));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::vector<std::string> seen;
  ASSERT_TRUE(engine.child().read_until_prefix("readyok", reply_ms, &seen));
  for (const std::string& line : seen) EXPECT_FALSE(starts_with(line, "bestmove")) << "\"st\" is not \"stop\"";
  ASSERT_TRUE(engine.child().send_bytes("\n"));
  const std::vector<std::string> lines = engine.until_bestmove();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(lines.back()))) << lines.back();
}

TEST_P(InputEndToEnd, BlanksAndTabsAroundAndBetweenWordsAreIgnored) {
  engine_under_test engine(GetParam());
  engine.send(" \tisready \t ");
  const auto ready = engine.child().read_line(reply_ms);
  ASSERT_TRUE(ready);
  EXPECT_EQ(*ready, "readyok");
  engine.send("go infinite ");
  engine.send("uci\t");
  ASSERT_TRUE(engine.child().read_until_prefix("uciok", reply_ms));
  engine.send("stop  ");
  const std::vector<std::string> lines = engine.until_bestmove();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(lines.back()))) << lines.back();

  engine.send("\tposition\tstartpos  moves\t e2e4");
  engine.send("go\tdepth\t5");
  const std::vector<std::string> searched = engine.until_bestmove();
  ASSERT_FALSE(searched.empty());
  // The search ended by itself at the depth asked: the main thread's last iteration
  // (its bare "info depth N" lines; helpers may report lines from deeper), and for
  // Black: the move of the position line was played.
  long long deepest = 0;
  for (const std::string& line : searched)
    if (line.rfind("info depth ", 0) == 0 && line.find(' ', 11) == std::string::npos)
      deepest = std::max(deepest, kelm_test::info_field(line, "depth").value_or(0));
  EXPECT_EQ(deepest, 5);
  EXPECT_TRUE(move_is_legal("position startpos moves e2e4", bestmove_of(searched.back()))) << searched.back();

  engine.send("go infinite");
  engine.until_depth(1);
  engine.send("quit ");
  EXPECT_EQ(engine.child().wait_exit(reply_ms), 0);
}

TEST_P(InputEndToEnd, GoAloneSearchesUntilStop) {
  engine_under_test engine(GetParam());
  engine.position("position startpos moves e2e4");
  engine.send("go");
  // The search gets past its first iterations and still holds its move.
  const std::vector<std::string> early = engine.until_depth(3);
  ASSERT_FALSE(early.empty()) << "no search started";
  for (const std::string& line : early) EXPECT_FALSE(starts_with(line, "bestmove")) << line;
  engine.send("stop");
  const std::vector<std::string> lines = engine.until_bestmove();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(lines.back()))) << lines.back();
}

TEST_P(InputEndToEnd, GameOfFourteenThousandPliesIsReadWhole) {
  // 70,000 characters: the kings shuffle back to where they started, White to move.
  std::string line = "position fen 8/8/8/8/8/8/8/K6k w - - 1000 1 moves";
  for (int i = 0; i < 3500; ++i) line += " a1b1 h1g1 b1a1 g1h1";
  engine_under_test engine(GetParam());
  engine.position(line);
  const std::vector<std::string> lines = engine.go("go movetime 300");
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_FALSE(starts_with(l, "info string")) << l;
  const std::string best = bestmove_of(lines.back());
  EXPECT_TRUE(best == "a1a2" || best == "a1b1" || best == "a1b2") << lines.back();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, InputEndToEnd, ::testing::Values("kelm", "kelm_dual"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
