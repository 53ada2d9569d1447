// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: "go searchmoves" and the speed figure, as GUIs and client libraries use them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/search_session.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::deepest_pv_depth;
using kelm_test::engine_under_test;
using kelm_test::info_field;
using kelm_test::starts_with;

struct searched {
  std::string best;
  std::set<std::string> first_moves;  // of every reported line
  long long deepest = 0;
};

searched search(engine_under_test& engine, const std::string& go_line) {
  const std::vector<std::string> lines = engine.go(go_line);
  searched result;
  if (!lines.empty()) result.best = bestmove_of(lines.back());
  for (const std::string& line : lines) {
    const std::size_t pv = line.find(" pv ");
    if (!starts_with(line, "info multipv ") || pv == std::string::npos) continue;
    result.first_moves.insert(line.substr(pv + 4, line.find(' ', pv + 4) - pv - 4));
  }
  result.deepest = deepest_pv_depth(lines);
  return result;
}

struct searchmoves_case {
  const char* go_line;
  std::set<std::string> allowed;  // empty: any legal move
  long long depth;                // reached and not passed
};

TEST(GoConventions, SearchmovesLimitsTheRootToTheListedLegalMoves) {
  const searchmoves_case cases[] = {
      // One move out of twenty is analysed in full, not cut to a forced move's depth.
      {"go depth 6 searchmoves h2h3", {"h2h3"}, 6},
      {"go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, 5},
      {"go searchmoves a2a3 e2e5 g1g3 h2h3q h2h3 depth 4", {"a2a3", "h2h3"}, 4},
      {"go depth 3 searchmoves e2e5", {}, 3},
      {"go depth 3 searchmoves", {}, 3},
  };
  engine_under_test engine;
  for (const searchmoves_case& c : cases) {
    engine.position("position startpos");
    const searched s = search(engine, c.go_line);
    EXPECT_TRUE(kelm_test::move_is_legal(engine.position_line(), s.best)) << c.go_line << ": " << s.best;
    EXPECT_EQ(s.deepest, c.depth) << c.go_line;
    if (c.allowed.empty()) continue;
    EXPECT_TRUE(c.allowed.count(s.best)) << c.go_line << ": " << s.best;
    for (const std::string& first : s.first_moves) EXPECT_TRUE(c.allowed.count(first)) << c.go_line << ": " << first;
  }
}

// With the book beside the program, a listed move that the book does not hold is
// searched rather than answered with a book move.
TEST(GoConventions, SearchmovesPassesOverBookMovesNotListed) {
  engine_under_test engine("kelm", true);
  engine.position("position startpos");
  const std::vector<std::string> booked = engine.go("go depth 4");
  ASSERT_FALSE(booked.empty());
  ASSERT_EQ(info_field(kelm_test::final_statistics(booked), "nodes"), 0) << "no book beside build/kelm";
  const searched s = search(engine, "go depth 4 searchmoves h2h3");
  EXPECT_EQ(s.best, "h2h3");
  EXPECT_EQ(s.deepest, 4);
}

TEST(GoConventions, SpeedIsReportedForSearchesShorterThanOneSecond) {
  engine_under_test engine;
  engine.position("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  const std::string statistics = kelm_test::final_statistics(engine.go("go movetime 200"));
  const long long time = info_field(statistics, "time").value_or(0);
  const long long nodes = info_field(statistics, "nodes").value_or(0);
  const long long nps = info_field(statistics, "nps").value_or(0);
  ASSERT_GT(time, 0) << statistics;
  ASSERT_GT(nodes, 0) << statistics;
  EXPECT_GT(nps, 0) << statistics;
  // Nodes over the same elapsed time, which is counted in whole milliseconds.
  const double expected = static_cast<double>(nodes) * 1000.0 / static_cast<double>(time);
  EXPECT_NEAR(static_cast<double>(nps), expected, expected * 0.02) << statistics;
}

}  // namespace
