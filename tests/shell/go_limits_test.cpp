// SPDX-License-Identifier: GPL-3.0-or-later
// The "go" arguments and the limits and clock budgets computed from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/search_limits.h"
#include "shell/go_command.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace {

class GoLimits : public ::testing::Test {
 protected:
  void SetUp() override { options_load_defaults(); }
  void TearDown() override { options_load_defaults(); }

  // Parses and applies one line for the given side to move.
  static const search_limits& apply(const char* line, int side = 0) {
    go_limits_apply(go_request_parse(line), side);
    return current_limits;
  }
};

TEST_F(GoLimits, ParsesEveryKeywordAndSkipsTheRest) {
  const go_request r = go_request_parse(
      "go  wtime 60000 btime 30000\twinc 500 binc 250 movestogo 12 movetime 2500 depth 7 mate 3 "
      "nodes 123456789012 searchmoves e2e4 d2d4 infinite ponder bogus");
  EXPECT_DOUBLE_EQ(r.remaining[0], 60.0);
  EXPECT_DOUBLE_EQ(r.remaining[1], 30.0);
  EXPECT_DOUBLE_EQ(r.increment[0], 0.5);
  EXPECT_DOUBLE_EQ(r.increment[1], 0.25);
  EXPECT_EQ(r.movestogo, 12);
  EXPECT_DOUBLE_EQ(r.movetime, 2.5);
  EXPECT_EQ(r.depth, 7);
  EXPECT_EQ(r.mate, 3);
  EXPECT_TRUE(r.infinite);
  EXPECT_TRUE(r.ponder);
  EXPECT_EQ(r.nodes, 123456789012);
  // The move list ends at the first keyword; what follows is read as usual.
  ASSERT_EQ(r.searchmove_count, 2);
  EXPECT_STREQ(r.searchmoves[0], "e2e4");
  EXPECT_STREQ(r.searchmoves[1], "d2d4");
}

// The root list keeps the listed legal moves; tokens that are no legal move are passed over, and a list that names no legal move leaves them all.
TEST_F(GoLimits, SearchmovesKeepsOnlyTheListedLegalMoves) {
  struct row {
    const char* go_line;
    std::vector<std::string> kept;  // empty: every legal move
  };
  const row rows[] = {
      {"go depth 5 searchmoves h2h3 a2a3 wtime 1000", {"a2a3", "h2h3"}},
      {"go searchmoves e2e4 e2e5 zz9 e7e5 b1c3q g1f3", {"g1f3", "e2e4"}},
      {"go searchmoves a2a3 a2a3", {"a2a3"}},
      {"go searchmoves e2e5 x", {}},
      {"go searchmoves", {}},
      {"go depth 3", {}},
  };
  static_tables_build();
  position start;
  board_from_fen(start, start_fen);
  move_list all;
  movegen_legal(all, start);
  for (const row& r : rows) {
    const go_request request = go_request_parse(r.go_line);
    move_list moves = all;
    EXPECT_EQ(root_moves_restrict(moves, request, start), !r.kept.empty()) << r.go_line;
    std::vector<std::string> kept;
    for (int i = 0; i < moves.count; ++i) {
      char text[8];
      move_to_text(moves.moves[i], text, sizeof text);
      kept.emplace_back(text);
    }
    if (r.kept.empty()) {
      EXPECT_EQ(moves.count, all.count) << r.go_line;
    } else {
      std::vector<std::string> expected = r.kept;
      std::sort(expected.begin(), expected.end());
      std::vector<std::string> sorted = kept;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, expected) << r.go_line;
    }
  }
}

TEST_F(GoLimits, AbsentValuesStayAbsentAndLaterValuesWin) {
  const go_request none = go_request_parse("go");
  EXPECT_DOUBLE_EQ(none.remaining[0], -1.0);
  EXPECT_DOUBLE_EQ(none.movetime, -1.0);
  EXPECT_EQ(none.depth, -1);
  EXPECT_EQ(none.mate, -1);
  EXPECT_EQ(none.movestogo, -1);
  EXPECT_EQ(none.nodes, -1);
  EXPECT_FALSE(none.infinite);
  EXPECT_FALSE(none.clock_given[0] || none.clock_given[1] || none.movetime_given);

  const go_request twice = go_request_parse("go depth 4 depth 9 depth x");
  EXPECT_EQ(twice.depth, 0);  // non-numeric text reads as 0, and the last one wins
}

TEST_F(GoLimits, KeywordWithoutArgumentEndsTheProcess) {
  for (const char* line : {"go depth", "go wtime", "go btime", "go winc", "go binc", "go movestogo",
                           "go movetime", "go mate", "go nodes", "go infinite depth  "}) {
    EXPECT_EXIT(go_request_parse(line), ::testing::ExitedWithCode(1), "^parse_go\\(\\): missing argument\n$")
        << line;
  }
}

TEST_F(GoLimits, DepthAndMateLimits) {
  EXPECT_FALSE(apply("go").depth_is_limited);
  EXPECT_TRUE(apply("go depth 6").depth_is_limited);
  EXPECT_EQ(apply("go depth 6").depth_limit, 6);
  EXPECT_EQ(apply("go mate 3").depth_limit, 5);
  EXPECT_EQ(apply("go depth 4 mate 3").depth_limit, 4);  // depth wins over mate
  EXPECT_EQ(apply("go mate 2147483647").depth_limit, 1999);
  option_store_value("Search Depth", "9");
  EXPECT_EQ(apply("go depth 6").depth_limit, 9);
  EXPECT_EQ(apply("go wtime 1000").depth_limit, 9);
  // Held to its range 0..20.
  option_store_value("Search Depth", "2147483647");
  EXPECT_EQ(apply("go depth 6").depth_limit, 20);
  option_store_value("Search Depth", "-1");
  EXPECT_EQ(apply("go depth 6").depth_limit, 6);
}

TEST_F(GoLimits, NodeLimit) {
  EXPECT_FALSE(apply("go depth 6").nodes_are_limited);
  EXPECT_TRUE(apply("go nodes 100000").nodes_are_limited);
  EXPECT_EQ(apply("go nodes 100000").node_limit, 100000);
  EXPECT_EQ(apply("go nodes 99999999999999999999999").node_limit, INT64_MAX);
  // Nothing to spend: the search stops as soon as it has a move.
  EXPECT_EQ(apply("go nodes -5").node_limit, 0);
  EXPECT_TRUE(apply("go nodes -5").nodes_are_limited);
}

TEST_F(GoLimits, InfiniteAndPonderBothMeanInfinite) {
  EXPECT_FALSE(apply("go depth 3").infinite);
  EXPECT_TRUE(apply("go infinite").infinite);
  EXPECT_TRUE(apply("go ponder wtime 60000").infinite);
}

struct budget_case {
  const char* line;
  int side;
  const char* ponder;       // the "Ponder" option
  const char* search_time;  // the "Search Time" option
  bool limited;
  double target;
  double ceiling;
};

TEST_F(GoLimits, ClockBudgets) {
  const budget_case cases[] = {
      // 60 s, no increment: T' = 56, alloc = 56 / 30, ceiling = half of it all.
      {"go wtime 60000 btime 60000", 0, "false", "0", true, 56.0 / 30, 28.0},
      {"go wtime 60000 btime 60000", 0, "true", "0", true, 1.25 * 56.0 / 30, 28.0},
      {"go wtime 10000 btime 10000 movestogo 1", 0, "false", "0", true, 8.5, 8.5},
      // Black to move reads Black's clock only.
      {"go wtime 60000 btime 10000 movestogo 1", 1, "false", "0", true, 8.5, 8.5},
      // Increment: total = 8.5 + 29 x 2 = 66.5; its half is capped at T' = 8.5.
      {"go wtime 10000 winc 2000", 0, "false", "0", true, 66.5 / 30, 8.5},
      {"go movetime 2500", 0, "false", "0", true, 12.5, 2.5},
      {"go movetime 2500", 0, "false", "4", true, 20.0, 4.0},
      {"go wtime 60000", 0, "false", "4", true, 20.0, 4.0},
      {"go movetime 1000 wtime 60000", 0, "false", "0", true, 5.0, 1.0},
      // 0.95 s - 1.0 s is negative: nothing to spend.
      {"go wtime 1000 btime 1000", 0, "false", "0", true, 0.0, 0.0},
      {"go movestogo 0 wtime 30000", 0, "false", "0", true, 27.5 / 30, 13.75},
      {"go movestogo 45 wtime 30000", 0, "false", "0", true, 27.5 / 30, 13.75},
      {"go winc -500 wtime 30000", 0, "false", "0", true, 27.5 / 30, 13.75},
      {"go movestogo 5 wtime 30000 winc 1000", 0, "false", "0", true, 31.5 / 5, 15.75},
      // A clock at or below zero has nothing to spend; so has a missing own clock
      // when the other side's came. No clock at all means no budget.
      {"go wtime -5000", 0, "false", "0", true, 0.0, 0.0},
      {"go wtime -5 btime 1 movestogo 0", 0, "false", "0", true, 0.0, 0.0},
      {"go wtime -1 btime 3 winc 0 binc 0", 0, "false", "0", true, 0.0, 0.0},
      {"go wtime 0 winc 3000", 0, "false", "0", true, 0.0, 0.0},
      {"go btime 0", 0, "false", "0", true, 0.0, 0.0},
      {"go btime 60000", 0, "false", "0", true, 0.0, 0.0},
      {"go btime -20 wtime 60000", 1, "false", "0", true, 0.0, 0.0},
      {"go movetime -1", 0, "false", "0", true, 0.0, 0.0},
      {"go movetime 0 wtime 60000", 0, "false", "0", true, 0.0, 0.0},
      // Out of range: at most an hour per move.
      {"go movetime 1000", 0, "false", "2147483647", true, 5 * 3600.0, 3600.0},
      {"go movetime 1000", 0, "false", "-2147483648", true, 5.0, 1.0},
      {"go depth 5", 0, "false", "0", false, 0.0, 0.0},
      {"go infinite", 0, "false", "0", false, 0.0, 0.0},
  };
  for (const budget_case& c : cases) {
    options_load_defaults();
    option_store_value("Ponder", c.ponder);
    option_store_value("Search Time", c.search_time);
    const search_limits& lim = apply(c.line, c.side);
    SCOPED_TRACE(std::string(c.line) + " side " + std::to_string(c.side));
    EXPECT_EQ(lim.time_is_limited, c.limited);
    EXPECT_NEAR(lim.time_target, c.target, 1e-9);
    EXPECT_NEAR(lim.time_ceiling, c.ceiling, 1e-9);
  }
}

}  // namespace
