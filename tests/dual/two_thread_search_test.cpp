// SPDX-License-Identifier: GPL-3.0-or-later
// Whole searches of the two-thread engine inside the test program: the second thread
// takes part in every search, has finished before the best move is sent, and stops
// with the GUI's "stop". Run under ThreadSanitizer, these searches also show that the
// threads share nothing unsynchronised.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "board/position.h"
#include "core/search_threads.h"
#include "search/thread_records.h"
#include "shell/command_loop.h"
#include "shell/engine.h"
#include "shell/position_command.h"
#include "support/deadlines.h"
#include "support/in_process_engine.h"

namespace {

// The line of `output` that starts with `prefix`, last one first; empty when none.
std::string last_line_starting(const std::string& output, const std::string& prefix) {
  std::istringstream lines(output);
  std::string found;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) found = line;
  return found;
}

long long nodes_field(const std::string& line) {
  const std::size_t at = line.find(" nodes ");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + 7));
}

class TwoThreadSearch : public ::testing::Test {
 protected:
  // The search reads the GUI's lines from standard input: here a pipe that the test
  // writes to.
  static void SetUpTestSuite() {
    gui_input = kelm_test::in_process_engine_start(2);
    ASSERT_GE(gui_input, 0);
  }

  void SetUp() override { board_from_fen(current_position, start_fen); }

  static void set_position(const char* line) {
    std::string text = line;
    position_command_apply(text.data());
  }

  // Runs one "go" line as the command loop does and returns what it printed.
  static std::string go(const char* line) {
    ::testing::internal::CaptureStdout();
    std::string text = line;
    command_execute(text.data());
    return ::testing::internal::GetCapturedStdout();
  }

  static bool second_finished() { return thread_contexts[1]->control.shared.finished.load(std::memory_order_acquire); }

  static int gui_input;
};

int TwoThreadSearch::gui_input = -1;

TEST_F(TwoThreadSearch, FixedDepthWaitsForTheSecondThreadAndCountsItsNodes) {
  set_position("position startpos moves e2e4 e7e5 g1f3");
  const std::string output = go("go depth 8");

  ASSERT_TRUE(second_finished());
  const long long main_nodes = thread_contexts[0]->progress.nodes;
  const long long second_nodes = thread_contexts[1]->progress.nodes;
  EXPECT_GT(second_nodes, 0);
  EXPECT_GE(thread_contexts[1]->lines[0].depth, 1);
  EXPECT_EQ(nodes_field(last_line_starting(output, "info time ")), main_nodes + second_nodes);
  EXPECT_NE(last_line_starting(output, "bestmove "), "");
}

TEST_F(TwoThreadSearch, StopFromTheGuiEndsBothThreadsBeforeTheBestMove) {
  set_position("position startpos moves d2d4 d7d5 c2c4");
  thread_contexts[1]->progress.nodes_shared.store(0);  // what an earlier search left
  std::thread gui([] {
    // "stop" once the second thread is seen searching (its node count, published at
    // each of its periodic checks, is under way).
    EXPECT_TRUE(kelm_test::eventually(
        [] { return thread_contexts[1]->progress.nodes_shared.load(std::memory_order_relaxed) > 0; }))
        << "the second thread did not search";
    const char stop[] = "stop\n";
    ASSERT_EQ(write(gui_input, stop, sizeof stop - 1), static_cast<ssize_t>(sizeof stop - 1));
  });
  const std::string output = go("go infinite");
  gui.join();

  // "go infinite" returned: the second thread was told to stop and has finished.
  EXPECT_TRUE(thread_contexts[0]->control.shared.stop_request.load());
  EXPECT_TRUE(thread_contexts[1]->control.shared.stop_request.load());
  ASSERT_TRUE(second_finished());
  EXPECT_GT(thread_contexts[1]->progress.nodes, 0);
  EXPECT_FALSE(bestmove_held);
  // The best move is the last thing sent.
  ASSERT_FALSE(output.empty());
  const std::string last = output.substr(output.rfind('\n', output.size() - 2) + 1);
  EXPECT_EQ(last.rfind("bestmove ", 0), 0u) << last;
}

// A start given while the second thread is still on its way back to waiting must
// not be lost: back-to-back short searches each wake it once more. A lost start
// would leave the main thread waiting for `finished` for ever.
TEST_F(TwoThreadSearch, BackToBackSearchesNeverLoseAStart) {
  const char* positions[] = {"position startpos", "position startpos moves e2e4",
                             "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
                             "position fen 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1"};
  for (int i = 0; i < 200; ++i) {
    set_position(positions[i % 4]);
    const std::string output = go(i % 2 == 0 ? "go depth 1" : "go depth 3");
    ASSERT_TRUE(second_finished()) << "search " << i;
    ASSERT_GT(thread_contexts[1]->progress.nodes, 0) << "search " << i << ": the second thread did not search";
    ASSERT_NE(last_line_starting(output, "bestmove "), "") << "search " << i;
  }
}

// Each helper makes its own record when it starts; "Threads" returns only once every
// record exists, each on a cache-line boundary (the stop flags have a line of their
// own), and a record once made is kept when the count drops and rises again.
TEST_F(TwoThreadSearch, EveryHelperHasItsRecordBeforeTheFirstSearch) {
  auto set_threads = [](const char* count) {
    std::string text = std::string("setoption name Threads value ") + count;
    command_execute(text.data());
  };
  set_threads("6");
  ASSERT_EQ(search_thread_count, 6);
  thread_context* records[6];
  for (int t = 0; t < 6; ++t) {
    records[t] = thread_contexts[t];
    ASSERT_NE(records[t], nullptr) << "thread " << t;
    EXPECT_EQ(records[t]->number, t);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[t]) % 64, 0u) << "thread " << t;
  }
  set_threads("3");
  set_threads("6");
  set_position("position startpos moves e2e4 c7c5");
  const std::string output = go("go depth 6");
  for (int t = 0; t < 6; ++t) EXPECT_EQ(thread_contexts[t], records[t]) << "thread " << t;
  for (int t = 1; t < 6; ++t) EXPECT_TRUE(thread_contexts[t]->control.shared.finished.load()) << "thread " << t;
  EXPECT_NE(last_line_starting(output, "bestmove "), "");
  set_threads("2");
  ASSERT_EQ(search_thread_count, 2);
}

}  // namespace
