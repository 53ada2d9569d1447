// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: kelm with "Threads" at 4 and 8 over pipes, as a GUI drives it. Under
// ThreadSanitizer a race in the child ends it, so these also show that the helpers
// meet the main thread race-free. The searches stay short: the sanitizer builds run
// these on small machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dual/engine_checks.h"
#include "support/search_session.h"
#include "support/thread_activity.h"

namespace {

using dual_test::count_starting;
using dual_test::expect_clean_quit;
using dual_test::expect_one_legal_answer;
using dual_test::middlegame;
using kelm_test::deepest_pv_depth;
using kelm_test::engine_under_test;
using kelm_test::final_statistics;
using kelm_test::helper_ticks;
using kelm_test::idle_fault;
using kelm_test::info_field;
using kelm_test::reply_ms;

class ManyThreads : public dual_test::engine_with_threads {};

// Every helper takes part in an infinite search; "stop" among a flood of "isready"
// brings one best move, and afterwards every thread waits and uses no processor time.
TEST_P(ManyThreads, EveryHelperSearchesAndStopsWithTheBestMove) {
  const pid_t pid = kelm_test::engine_child_pid();
  std::vector<long> before;
  for (int t = 1; t < GetParam(); ++t) {
    before.push_back(helper_ticks(pid, t));
    ASSERT_GE(before.back(), 0) << "helper " << t << " not found";
  }
  engine.position(middlegame);
  engine.send("go infinite");
  for (int i = 0; i < 40; ++i) engine.send("isready");
  std::vector<std::string> lines;
  for (int t = 1; t < GetParam(); ++t)
    EXPECT_TRUE(engine.read_until_true([&] { return helper_ticks(pid, t) > before[t - 1]; }, lines))
        << "helper " << t << " is not searching";
  engine.send("stop");
  const std::vector<std::string> rest = engine.until_bestmove(reply_ms);
  lines.insert(lines.end(), rest.begin(), rest.end());
  expect_one_legal_answer(lines, engine.position_line());
  EXPECT_EQ(count_starting(lines, "readyok"), 40);
  EXPECT_EQ(idle_fault(pid), "") << "after bestmove";
  expect_clean_quit(engine);
}

// A clock with no time left leaves time for one quick pass: the main thread makes it
// alone, so the helpers add no nodes and the search is the one of a single thread,
// node for node (both engines start with an empty table).
TEST_P(ManyThreads, NoTimeLeftSearchesWithTheMainThreadAlone) {
  engine_under_test single("kelm");
  const char go[] = "go wtime 10 btime 10 winc 5 binc 5";
  std::vector<std::string> replies[2];
  for (int e = 0; e < 2; ++e) {
    engine_under_test& which = e == 0 ? engine : single;
    which.position(middlegame);
    replies[e] = which.go(go);
    expect_one_legal_answer(replies[e], which.position_line());
  }
  const auto nodes = info_field(final_statistics(replies[0]), "nodes");
  ASSERT_TRUE(nodes);
  EXPECT_GT(*nodes, 0);
  EXPECT_EQ(nodes, info_field(final_statistics(replies[1]), "nodes")) << "helpers searched with no time left";
  EXPECT_EQ(replies[0].back(), replies[1].back());
  expect_clean_quit(engine);
}

// Pondering with the helpers: "ponderhit" among "isready" lines lets the search end
// under its clock with one best move.
TEST_P(ManyThreads, PonderhitEndsUnderTheClock) {
  engine.position("position startpos moves e2e4 e7e5 g1f3");
  engine.send("go ponder wtime 2000 btime 2000");
  std::vector<std::string> lines = engine.until_depth(1);  // pondering has begun
  for (int i = 0; i < 20; ++i) engine.send("isready");
  engine.send("ponderhit");
  for (int i = 0; i < 20; ++i) engine.send("isready");
  const std::vector<std::string> rest = engine.until_bestmove();
  lines.insert(lines.end(), rest.begin(), rest.end());
  expect_one_legal_answer(lines, engine.position_line());
  EXPECT_EQ(count_starting(lines, "readyok"), 40);
  expect_clean_quit(engine);
}

// "Threads" changed between searches makes the helpers anew; "setoption" during a
// search changes nothing. Back-to-back short searches never lose a start.
TEST_P(ManyThreads, ThreadsChangedBetweenSearches) {
  const int counts[] = {GetParam(), 1, 3, GetParam(), 2, GetParam()};
  int i = 0;
  for (const int count : counts) {
    engine.send("setoption name Threads value " + std::to_string(count));
    for (int k = 0; k < 5; ++k, ++i) {
      SCOPED_TRACE("search " + std::to_string(i) + " with " + std::to_string(count) + " threads");
      engine.position(i % 2 == 0 ? "position startpos" : middlegame);
      if (k == 0) {
        engine.send("go infinite");
        engine.send("setoption name Threads value 64");  // ignored while searching
        ASSERT_TRUE(engine.ready());
        engine.send("stop");
        expect_one_legal_answer(engine.until_bestmove(reply_ms), engine.position_line());
      } else {
        expect_one_legal_answer(engine.go(k % 2 == 0 ? "go depth 1" : "go depth 3"), engine.position_line());
      }
    }
  }
  const pid_t pid = kelm_test::engine_child_pid();
  EXPECT_GE(helper_ticks(pid, GetParam() - 1), 0) << "the helpers of the last count are missing";
  EXPECT_LT(helper_ticks(pid, GetParam()), 0) << "a helper beyond the count is left";
  expect_clean_quit(engine);
}

// "go nodes" counts the nodes of every thread, and so do the statistics.
TEST_P(ManyThreads, NodeLimitCountsEveryThread) {
  engine.position(middlegame);
  const long long limit = 400000;
  const std::vector<std::string> lines = engine.go("go nodes " + std::to_string(limit));
  expect_one_legal_answer(lines, engine.position_line());
  const long long nodes = info_field(final_statistics(lines), "nodes").value_or(-1);
  EXPECT_GE(nodes, limit);
  // The main thread alone reaching the limit would make it about Threads times larger.
  EXPECT_LT(nodes, 2 * limit) << final_statistics(lines);
  expect_clean_quit(engine);
}

// "go depth" answers with a line of that depth, also in won endings, where the helpers
// reach mate scores at once and finish the depth first; searches follow one another
// with helpers far deeper than the next limit.
TEST_P(ManyThreads, DepthLimitAnswersFromThatDepth) {
  const struct {
    const char* position;
    int depth;
  } searches[] = {
      {"position fen 8/8/8/3k4/8/8/8/2Q1K3 w - - 0 1", 6},   // queen mates
      {"position fen 8/8/4k3/8/3r4/8/4K3/Q7 w - - 0 1", 10},  // queen against rook
      {"position fen 8/8/4k3/8/3r4/8/4K3/Q7 w - - 0 1", 10},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6", 7},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(std::string(search.position) + ", depth " + std::to_string(search.depth));
    engine.position(search.position);
    const std::vector<std::string> lines = engine.go("go depth " + std::to_string(search.depth));
    expect_one_legal_answer(lines, engine.position_line());
    EXPECT_GE(deepest_pv_depth(lines), search.depth);
  }
  expect_clean_quit(engine);
}

// "quit" ends the process at once while every helper searches.
TEST_P(ManyThreads, QuitDuringASearchEndsAtOnce) {
  engine.position(middlegame);
  engine.send("go infinite");
  engine.until_depth(2);
  engine.send("quit");
  EXPECT_EQ(engine.child().wait_exit(reply_ms), 0);
  EXPECT_EQ(engine.child().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Threads, ManyThreads, ::testing::Values(4, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

// The most threads with the largest table start and search (Release only: a
// gigabyte table is too much for the sanitizers' shadow memory).
TEST(ManyThreadsLimits, SixtyFourThreadsWithTheLargestTableSlow) {
  engine_under_test engine("kelm");
  engine.send("setoption name Hash value 1024");
  engine.send("setoption name Threads value 64");
  ASSERT_TRUE(engine.ready());
  engine.position(middlegame);
  expect_one_legal_answer(engine.go("go movetime 300"), engine.position_line());
  const pid_t pid = kelm_test::engine_child_pid();
  EXPECT_GE(helper_ticks(pid, 63), 0) << "helper 63 not found";
  expect_clean_quit(engine);
}

}  // namespace
