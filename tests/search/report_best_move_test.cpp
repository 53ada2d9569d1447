// SPDX-License-Identifier: GPL-3.0-or-later
// The final reply: which thread's line gives the best move, its ponder move, and the
// statistics of all threads added up.
#include <gtest/gtest.h>

#include <string>

#include "board/geometry.h"
#include "core/search_threads.h"
#include "search/report.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/startup.h"

namespace {

// e2e4 = 12 (e2) << 6 | 28 (e4), and so on.
constexpr move e2e4 = 12 << 6 | 28;
constexpr move e7e5 = 52 << 6 | 36;
constexpr move d2d4 = 11 << 6 | 27;
constexpr move d7d5 = 51 << 6 | 35;

// Writes a finished line straight into a thread's record, so no search has to run. The zero in
// pv[2] closes the variation after two moves.
void set_line(int thread, move first, move second, int depth, int value) {
  root_line& line = thread_contexts[thread]->lines[0];
  line.move = first;
  line.value = value;
  line.bound = 3;
  line.depth = depth;
  line.pv[0] = first;
  line.pv[1] = second;
  line.pv[2] = 0;
}

// Captures standard output around the one call, since the reply is printed and not returned.
std::string best_move_reply() {
  testing::internal::CaptureStdout();
  report_best_move();
  return testing::internal::GetCapturedStdout();
}

class BestMoveReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static_tables_build();
    thread_records_make(2);
    tt_alloc_megabytes(tt_table, 4);
  }
  void SetUp() override {
    // The thread count is global and one test lowers it, so the old value is kept here and put
    // back in TearDown.
    saved_count_ = search_thread_count;
    search_thread_count = 2;
    search_progress_reset();
  }
  void TearDown() override { search_thread_count = saved_count_; }
  int saved_count_ = 1;
};

TEST_F(BestMoveReport, DeeperThreadThenBetterValueThenMainThread) {
  struct report_case {
    int depth_0, value_0, depth_1, value_1;
    const char* reply;
  };
  const report_case cases[] = {
      {9, 30, 10, 10, "bestmove d2d4 ponder d7d5"},  // the second thread got further
      {10, 30, 9, 90, "bestmove e2e4 ponder e7e5"},
      {10, 30, 10, 31, "bestmove d2d4 ponder d7d5"},  // as deep and better
      {10, 30, 10, 30, "bestmove e2e4 ponder e7e5"},  // full tie: the main thread
  };
  for (const report_case& c : cases) {
    set_line(0, e2e4, e7e5, c.depth_0, c.value_0);
    set_line(1, d2d4, d7d5, c.depth_1, c.value_1);
    // The newlines on both sides make the match a whole line: "bestmove e2e4" cannot pass for
    // "bestmove e2e4 ponder e7e5".
    std::string wanted = "\n";
    wanted.append(c.reply).append("\n");
    const std::string reply = best_move_reply();
    EXPECT_NE(reply.find(wanted), std::string::npos) << reply;
  }
}

TEST_F(BestMoveReport, HelperStoppedBeforeItsFirstLineIsIgnored) {
  // Depth 12 beats depth 3, so depth alone would choose the helper; its missing move has to rule
  // it out.
  set_line(0, e2e4, e7e5, 3, 20);
  set_line(1, move_none, move_none, 12, 0);  // the depth left from an earlier search
  EXPECT_NE(best_move_reply().find("\nbestmove e2e4 ponder e7e5\n"), std::string::npos);
}

TEST_F(BestMoveReport, PonderMoveOnlyWhenTheLineHasARealSecondMove) {
  search_thread_count = 1;
  set_line(0, e2e4, move_none, 5, 0);
  EXPECT_NE(best_move_reply().find("\nbestmove e2e4\n"), std::string::npos);
  set_line(0, e2e4, move_null, 5, 0);
  EXPECT_NE(best_move_reply().find("\nbestmove e2e4\n"), std::string::npos);
  // No move at all (mate or stalemate at the root): no move code, no ponder move.
  set_line(0, move_none, move_none, 0, 0);
  EXPECT_NE(best_move_reply().find("\nbestmove (none)\n"), std::string::npos);
}

TEST_F(BestMoveReport, StatisticsAddUpBothThreads) {
  set_line(0, e2e4, e7e5, 5, 0);
  thread_contexts[0]->progress.nodes = 1000;
  thread_contexts[0]->progress.speed = 400.0;
  thread_contexts[0]->progress.elapsed = 2.5;
  thread_contexts[0]->progress.load = 0.75;
  // Nodes and speed are sums: 1000 + 234 = 1234 and 400 + 100 = 500. The 2.5 seconds are printed
  // as 2500 milliseconds and the load of 0.75 as 750.
  thread_contexts[1]->progress.nodes = 234;
  thread_contexts[1]->progress.speed = 100.0;
  const std::string reply = best_move_reply();
  // A result of 0 means the reply starts with this text; the hashfull figure after it is left
  // open.
  EXPECT_EQ(reply.rfind("info time 2500 nodes 1234 nps 500 cpuload 750\ninfo hashfull ", 0), 0u) << reply;
}

}  // namespace
