// The final answer of a two-thread search, from hand-filled records: the move and
// ponder move of the deeper thread (equal depth: the higher value; a full tie:
// the main thread), and statistics with both threads' nodes and speeds added.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/geometry.h"
#include "search/report.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/engine.h"
#include "shell/startup.h"

namespace {

// Quiet coordinate moves only ("e2e4"): enough for hand-made lines.
move code_of(const char* text) {
  const int from = (text[0] - 'a') + 8 * (text[1] - '1');
  const int to = (text[2] - 'a') + 8 * (text[3] - '1');
  return static_cast<move>(from << 6 | to);
}

struct line_spec {
  int depth;
  int value;
  const char* best;    // nullptr: no line recorded
  const char* ponder;  // nullptr: a line of one move
};

void fill(int thread, const line_spec& spec, long long nodes, double speed) {
  thread_context& context = thread_contexts[thread];
  root_line& line = context.lines[0];
  line = root_line{};
  line.depth = spec.depth;
  line.value = spec.value;
  line.bound = bound_exact;
  if (spec.best != nullptr) {
    line.move = code_of(spec.best);
    line.pv[0] = line.move;
    if (spec.ponder != nullptr) line.pv[1] = code_of(spec.ponder);
  }
  context.progress.nodes = nodes;
  context.progress.speed = speed;
  context.progress.elapsed = 2.5;
  context.progress.load = thread == 0 ? 0.75 : 0.5;
}

struct choice_case {
  const char* name;
  int threads;
  line_spec main_line;
  line_spec second_line;
  const char* bestmove;
};

// Test names in place of raw bytes in the test listing.
void PrintTo(const choice_case& c, std::ostream* out) { *out << c.name; }

class BestMoveChoice : public ::testing::TestWithParam<choice_case> {
 protected:
  static void SetUpTestSuite() { static_tables_build(); }
  void TearDown() override {
    search_thread_count = 1;
    search_progress_reset();
  }
};

TEST_P(BestMoveChoice, TakesTheDeeperThreadsLine) {
  const choice_case& c = GetParam();
  search_thread_count = c.threads;
  fill(0, c.main_line, 1000000, 400000.0);
  fill(1, c.second_line, 234567, 93827.0);

  ::testing::internal::CaptureStdout();
  report_best_move();
  const std::string output = ::testing::internal::GetCapturedStdout();

  const std::string statistics = c.threads == 2 ? "info time 2500 nodes 1234567 nps 493827 cpuload 750\n"
                                                : "info time 2500 nodes 1000000 nps 400000 cpuload 750\n";
  EXPECT_EQ(output.substr(0, output.find('\n') + 1), statistics);
  EXPECT_EQ(output.substr(output.rfind("bestmove")), std::string(c.bestmove) + "\n");
}

constexpr line_spec shallow{9, 40, "e2e4", "e7e5"};

INSTANTIATE_TEST_SUITE_P(
    Records, BestMoveChoice,
    ::testing::Values(
        choice_case{"SecondThreadDeeper", 2, shallow, {10, 20, "d2d4", "d7d5"}, "bestmove d2d4 ponder d7d5"},
        choice_case{"MainThreadDeeper", 2, {11, -30, "g1f3", "g8f6"}, {10, 90, "d2d4", "d7d5"},
                    "bestmove g1f3 ponder g8f6"},
        choice_case{"EqualDepthSecondBetter", 2, shallow, {9, 41, "c2c4", "e7e5"}, "bestmove c2c4 ponder e7e5"},
        choice_case{"EqualDepthMainBetter", 2, shallow, {9, 39, "c2c4", "e7e5"}, "bestmove e2e4 ponder e7e5"},
        choice_case{"FullTieMainThread", 2, shallow, {9, 40, "c2c4", "c7c5"}, "bestmove e2e4 ponder e7e5"},
        choice_case{"SecondThreadWithoutLine", 2, shallow, {0, 0, nullptr, nullptr}, "bestmove e2e4 ponder e7e5"},
        choice_case{"DeeperSecondLineOfOneMove", 2, shallow, {12, 15, "b1c3", nullptr}, "bestmove b1c3"},
        choice_case{"OneThreadIgnoresRecordOne", 1, shallow, {20, 500, "d2d4", "d7d5"},
                    "bestmove e2e4 ponder e7e5"}),
    [](const ::testing::TestParamInfo<choice_case>& p) { return p.param.name; });

}  // namespace
