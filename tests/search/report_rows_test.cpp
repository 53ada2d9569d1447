// SPDX-License-Identifier: GPL-3.0-or-later
// The rows printed for several lines: each update shows one thread's search, every row
// another root move, the lines not yet searched again standing for themselves from
// the iteration before; a thread behind the one shown prints nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "search/report_fixture.h"

namespace {

constexpr move e2e4 = 12 << 6 | 28;
constexpr move d2d4 = 11 << 6 | 27;
constexpr move g1f3 = 6 << 6 | 21;
constexpr move c2c4 = 10 << 6 | 26;

class ReportRows : public ReportFixture {
 protected:
  // Records line k of thread t and returns the rows it printed, as "move depth value".
  static std::vector<std::string> record(int t, int k, int depth, move m, int value) {
    std::istringstream printed(record_line(t, k, depth, m, value));
    std::vector<std::string> rows;
    for (std::string text; std::getline(printed, text);) {
      std::istringstream words(text);
      std::string word, depth_text, value_text, pv;
      while (words >> word) {
        if (word == "depth") words >> depth_text;
        if (word == "cp") words >> value_text;
        if (word == "pv") words >> pv;
      }
      rows.push_back(pv + " " + depth_text + " " + value_text);
    }
    return rows;
  }

  // One thread's iteration with three lines.
  static std::vector<std::string> iteration(int t, int depth, move a, move b, move c) {
    record(t, 0, depth, a, 30);
    record(t, 1, depth, b, 20);
    return record(t, 2, depth, c, 10);
  }
};

using rows = std::vector<std::string>;

TEST_F(ReportRows, ANewBestMoveTakesItsOldRowWithIt) {
  EXPECT_EQ(iteration(0, 5, e2e4, d2d4, g1f3), (rows{"e2e4 5 30", "d2d4 5 20", "g1f3 5 10"}));
  // The third line's move is best at depth 6: the other two stand below it as they
  // were, not the new best move twice.
  EXPECT_EQ(record(0, 0, 6, g1f3, 40), (rows{"g1f3 6 40", "e2e4 5 30", "d2d4 5 20"}));
  // A better second line found later in the same pass replaces the pass's row.
  EXPECT_EQ(record(0, 1, 6, c2c4, 15), (rows{"g1f3 6 40", "c2c4 6 15", "e2e4 5 30"}));
  EXPECT_EQ(record(0, 1, 6, e2e4, 25), (rows{"g1f3 6 40", "e2e4 6 25", "d2d4 5 20"}));
  EXPECT_EQ(record(0, 2, 6, d2d4, 50), (rows{"d2d4 6 50", "g1f3 6 40", "e2e4 6 25"}));
}

TEST_F(ReportRows, EveryUpdateShowsTheSearchFurthestOn) {
  iteration(0, 5, e2e4, d2d4, g1f3);
  // A helper a depth ahead: its rows replace the main thread's, all of them.
  EXPECT_EQ(iteration(1, 6, d2d4, c2c4, e2e4), (rows{"d2d4 6 30", "c2c4 6 20", "e2e4 6 10"}));
  // The main thread behind it prints nothing, at a smaller depth or an earlier line.
  EXPECT_EQ(record(0, 0, 6, e2e4, 35), rows{});
  EXPECT_EQ(record(0, 1, 6, d2d4, 25), rows{});
  // The helper's next iteration shows its own previous lines below its new first one.
  EXPECT_EQ(record(1, 0, 7, c2c4, 28), (rows{"c2c4 7 28", "d2d4 6 30", "e2e4 6 10"}));
  // The main thread finishes its depth 6 unseen; at the helper's line and depth, the
  // better of the two is shown, with the rows of its own thread.
  EXPECT_EQ(record(0, 2, 6, g1f3, 5), rows{});
  EXPECT_EQ(record(0, 0, 7, e2e4, 35), (rows{"e2e4 7 35", "d2d4 6 25", "g1f3 6 5"}));
  EXPECT_EQ(record(1, 0, 7, c2c4, 30), rows{});
}

}  // namespace
