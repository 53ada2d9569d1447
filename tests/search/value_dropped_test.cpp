// SPDX-License-Identifier: GPL-3.0-or-later
// The value-dropped flag that lets a timed search run past its target: any line of the
// main thread at depth 2 or more that falls 50 or more below the last value sets it,
// with MultiPV the secondary lines as well.
#include <gtest/gtest.h>

#include "search/report_fixture.h"

namespace {

constexpr move e2e4 = 12 << 6 | 28;

class ValueDropped : public ReportFixture {
 protected:
  // Records line k of the main thread with the given depth and value; returns the flag.
  static bool after_line(int k, int depth, int value, int last_value, bool dropped_before) {
    root_state& state = thread_contexts[0]->root.state;
    state.last_value = last_value;
    state.value_dropped = dropped_before;
    state.easy_move = true;
    record_line(0, k, depth, e2e4, value);
    if (depth >= 2 && state.value_dropped) {
      EXPECT_FALSE(state.easy_move) << "a falling value is no easy move";
    }
    return state.value_dropped;
  }
};

TEST_F(ValueDropped, AnyLineFiftyBelowTheLastValueSetsIt) {
  const struct {
    int k, depth, value, last_value;
    bool dropped_before, dropped;
  } cases[] = {
      {0, 5, 50, 100, false, true},    // the first line falls by 50
      {0, 5, 51, 100, true, false},    // by 49: cleared again
      {1, 5, 40, 100, false, true},    // a secondary line falls as well
      {2, 5, -200, 100, false, true},
      {2, 5, 60, 100, true, false},    // a secondary line within 50 clears it
      {0, 1, -500, 100, false, false}, // the first iteration never sets it
      {1, 1, -500, 100, true, true},   // nor touches it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(after_line(c.k, c.depth, c.value, c.last_value, c.dropped_before), c.dropped)
        << "line " << c.k << " depth " << c.depth << " value " << c.value;
  }
}

TEST_F(ValueDropped, OnlyTheMainThreadKeepsIt) {
  thread_context& helper = *thread_contexts[1];
  helper.root.state.last_value = 100;
  helper.root.state.value_dropped = false;
  record_line(1, 0, 6, e2e4, -300);
  EXPECT_FALSE(helper.root.state.value_dropped);
}

}  // namespace
