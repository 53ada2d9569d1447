// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: every spin option at the edges of what a GUI can send (INT_MIN, -1,
// 0, one past its maximum, INT_MAX) still gives a search that answers with a legal
// move in time, and the "uci" reply still shows the value that was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "shell/options.h"
#include "support/search_session.h"
#include "support/thread_activity.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::move_is_legal;

// An open middlegame, and two positions with long checking sequences for the
// quiescence search: many check plies there never finish the first iteration.
const char* const positions[] = {
    "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7",
    "position fen 6k1/5ppp/8/8/8/8/1q3PPP/3Q2K1 w - - 0 1",
    "position fen 7k/6pp/8/8/8/8/q5PP/4Q1K1 w - - 0 1",
};

// The spin rows of the registry with their announced maximum.
struct spin_case {
  const char* program;
  std::string name;
  int max;
  bool declared;
};

void PrintTo(const spin_case& c, std::ostream* out) { *out << c.program << " \"" << c.name << "\""; }

std::vector<spin_case> spin_cases() {
  std::vector<spin_case> cases;
  for (const char* program : {"kelm", "kelm_dual"}) {
    for (const option_entry* row = option_table; row->name != nullptr; ++row) {
      int low = 0;
      int high = 0;
      if (option_spin_range(*row, low, high)) cases.push_back({program, row->name, high, row->declared});
    }
  }
  return cases;
}

// The processor time a search may take at most, for each of its threads that can run
// at once, before it counts as hung: far above the 300 ms asked for, so that the
// sanitizer builds pass, far below "never". Processor time, not time on the clock: a
// loaded machine delays the answer but cannot make the search use more of it.
constexpr double hang_seconds = 8.0 * kelm_test::time_scale;

class OptionRanges : public ::testing::TestWithParam<spin_case> {};

TEST(OptionRangesTable, CoversEverySpinOption) { EXPECT_EQ(spin_cases().size(), 2u * 25u); }

TEST_P(OptionRanges, EveryEdgeValueAnswersInTime) {
  const spin_case& row = GetParam();
  engine_under_test engine(row.program);
  const long long edges[] = {INT_MIN, -1, 0, static_cast<long long>(row.max) + 1, INT_MAX};
  for (const long long value : edges) {
    engine.send("setoption name " + row.name + " value " + std::to_string(value));
    // The checking positions matter to the quiescence search only.
    const std::size_t count = row.name == "Quiescence Check Plies" ? std::size(positions) : 1;
    for (std::size_t p = 0; p < count; ++p) {
      const char* position = positions[p];
      SCOPED_TRACE(row.name + " " + std::to_string(value) + " " + position);
      engine.position(position);
      const kelm_test::processor_meter used;
      engine.send("go movetime 300");
      std::vector<std::string> lines;
      // A fixed "Search Time" replaces the movetime (an hour at most): once the search
      // runs, ask for the move.
      if (row.name == "Search Time" && value > 0) {
        lines = engine.until_depth(1);
        engine.send("stop");
      }
      if (lines.empty() || bestmove_of(lines.back()).empty()) {
        const std::vector<std::string> rest = engine.until_bestmove();
        lines.insert(lines.end(), rest.begin(), rest.end());
      }
      ASSERT_FALSE(lines.empty());
      const std::string best = bestmove_of(lines.back());
      ASSERT_FALSE(best.empty()) << "no bestmove within " << kelm_test::search_timeout_ms / 1000 << " s";
      EXPECT_TRUE(move_is_legal(position, best)) << lines.back();
      const int threads = std::min<int>(kelm_test::engine_thread_count(kelm_test::engine_child_pid()),
                                        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
      EXPECT_LT(used.seconds(), hang_seconds * threads) << threads << " threads";
    }
  }
  // The announcement shows what was sent (the number of lines is held when stored).
  if (row.declared) {
    engine.send("uci");
    const auto line = engine.child().read_until_prefix("option name " + row.name + " type", kelm_test::reply_ms);
    ASSERT_TRUE(line);
    const std::string shown = row.name == "MultiPV" ? "10" : std::to_string(INT_MAX);
    EXPECT_NE(line->find(" default " + shown + " "), std::string::npos) << *line;
    ASSERT_TRUE(engine.child().read_until_prefix("uciok", kelm_test::reply_ms));
  }
  engine.send("quit");
  EXPECT_EQ(engine.child().wait_exit(kelm_test::reply_ms), 0);
  EXPECT_EQ(engine.child().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Spins, OptionRanges, ::testing::ValuesIn(spin_cases()),
                         [](const ::testing::TestParamInfo<spin_case>& p) {
                           std::string name = std::string(p.param.program) + "_";
                           for (const char c : p.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
