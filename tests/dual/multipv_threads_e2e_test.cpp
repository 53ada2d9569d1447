// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: several lines ("MultiPV") searched by several threads, over pipes as a
// GUI sees them. Every update of the rows must name different root moves at nearly
// one depth, and a fixed-depth search must end with every line at that depth, the
// lines one thread finds. Under ThreadSanitizer these also show that the threads
// record and print their lines race-free.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dual/engine_checks.h"
#include "support/search_session.h"

namespace {

using dual_test::expect_clean_quit;
using dual_test::expect_one_legal_answer;
using dual_test::middlegame;
using kelm_test::info_field;
using kelm_test::starts_with;

// White has three ways to take the bishop on d5 (Nc3, Bc4, Qd1), each about four
// pawns ahead of any other move: the best three lines are those three at any depth.
constexpr char three_captures[] = "position fen r2q1rk1/ppp1bppp/2n5/3b4/2B5/2N2N2/PP3PPP/R1BQ1RK1 w - - 0 9";
const std::set<std::string> three_captures_best = {"c3d5", "c4d5", "d1d5"};

struct shown_row {
  int line;   // 1-based, as printed
  int depth;
  int score;  // centipawns, mates beyond every centipawn score
  std::string move;
};

shown_row row_of(const std::string& text) {
  shown_row row{static_cast<int>(info_field(text, "multipv").value_or(0)),
                static_cast<int>(info_field(text, "depth").value_or(0)), 0, ""};
  if (const auto mate = info_field(text, "mate")) {
    row.score = *mate > 0 ? 100000 - static_cast<int>(*mate) : -100000 - static_cast<int>(*mate);
  } else {
    row.score = static_cast<int>(info_field(text, "cp").value_or(0));
  }
  const std::size_t pv = text.find(" pv ");
  if (pv != std::string::npos) row.move = text.substr(pv + 4, text.find(' ', pv + 4) - pv - 4);
  return row;
}

// The updates of the rows: each printing of rows 1..`lines` in one piece (other lines,
// such as the main thread's "info depth", may come between its rows).
std::vector<std::vector<shown_row>> updates_of(const std::vector<std::string>& output, int lines) {
  std::vector<std::vector<shown_row>> updates;
  std::vector<shown_row> current;
  for (const std::string& text : output) {
    if (!starts_with(text, "info multipv ")) continue;
    const shown_row row = row_of(text);
    if (row.line == 1) current.clear();
    current.push_back(row);
    if (static_cast<int>(current.size()) == lines) {
      updates.push_back(current);
      current.clear();
    }
  }
  return updates;
}

// Every update shows `lines` rows numbered 1..lines, each another root move, at the
// depth of the iteration in progress or of the one before.
void expect_consistent_updates(const std::vector<std::vector<shown_row>>& updates, int lines) {
  ASSERT_FALSE(updates.empty()) << "no update with " << lines << " rows";
  for (const std::vector<shown_row>& update : updates) {
    std::set<std::string> moves;
    int deepest = 0;
    int shallowest = 1 << 30;
    for (int j = 0; j < lines; ++j) {
      const shown_row& row = update[j];
      EXPECT_EQ(row.line, j + 1);
      moves.insert(row.move);
      deepest = std::max(deepest, row.depth);
      shallowest = std::min(shallowest, row.depth);
    }
    std::string shown;
    for (const shown_row& row : update)
      shown += " [" + std::to_string(row.line) + ": " + row.move + " depth " + std::to_string(row.depth) + "]";
    EXPECT_EQ(static_cast<int>(moves.size()), lines) << "a move shown twice:" << shown;
    EXPECT_LE(deepest - shallowest, 1) << "a row left behind:" << shown;
  }
}

// The final rows: every line at least at `depth`, best first; returns their moves.
std::set<std::string> final_moves(const std::vector<std::vector<shown_row>>& updates, int depth) {
  std::set<std::string> moves;
  if (updates.empty()) return moves;
  const std::vector<shown_row>& last = updates.back();
  for (std::size_t j = 0; j < last.size(); ++j) {
    EXPECT_GE(last[j].depth, depth) << "line " << last[j].line << " " << last[j].move;
    if (j > 0 && last[j].depth == last[j - 1].depth) {
      EXPECT_LE(last[j].score, last[j - 1].score) << "line " << last[j].line << " " << last[j].move;
    }
    moves.insert(last[j].move);
  }
  return moves;
}

class MultiPvThreads : public dual_test::engine_with_threads {};

// Depth 12 with three lines: the last rows are the three captures, each at depth 12 or
// more, as one thread finds them, and no update on the way showed a stale row. (About
// ten seconds with one thread on two loaded cores: Release only.)
TEST_P(MultiPvThreads, ThreeLinesAtDepthTwelveAreTheOneThreadLinesSlow) {
  engine.send("setoption name MultiPV value 3");
  engine.position(three_captures);
  const std::vector<std::string> output = engine.go("go depth 12");
  expect_one_legal_answer(output, engine.position_line());
  const std::vector<std::vector<shown_row>> updates = updates_of(output, 3);
  expect_consistent_updates(updates, 3);
  EXPECT_EQ(final_moves(updates, 12), three_captures_best);
  EXPECT_EQ(three_captures_best.count(kelm_test::bestmove_of(output.back())), 1u) << output.back();
  expect_clean_quit(engine);
}

// Five lines, at depths the sanitizer builds still search quickly: a middlegame, and a
// won ending where the helpers reach mate scores at once and end the search.
TEST_P(MultiPvThreads, FiveLinesEndAtTheDepthWithFiveMoves) {
  engine.send("setoption name MultiPV value 5");
  const struct {
    const char* position;
    int depth;
  } searches[] = {
      {middlegame, 7},
      {"position fen 3k4/8/8/8/8/8/r7/4K2Q w - - 0 1", 9},  // queen against rook
      {three_captures, 8},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(std::string(search.position) + ", depth " + std::to_string(search.depth));
    engine.position(search.position);
    const std::vector<std::string> output = engine.go("go depth " + std::to_string(search.depth));
    expect_one_legal_answer(output, engine.position_line());
    const std::vector<std::vector<shown_row>> updates = updates_of(output, 5);
    expect_consistent_updates(updates, 5);
    EXPECT_EQ(final_moves(updates, search.depth).size(), 5u);
  }
  expect_clean_quit(engine);
}

// Infinite analysis: the rows keep moving together, and "stop" brings the best move.
TEST_P(MultiPvThreads, InfiniteAnalysisKeepsEveryRowCurrent) {
  engine.send("setoption name MultiPV value 5");
  engine.position(middlegame);
  engine.send("go infinite");
  std::vector<std::string> output = engine.collect_for(1500);
  engine.send("stop");
  const std::vector<std::string> rest = engine.until_bestmove(kelm_test::reply_ms);
  output.insert(output.end(), rest.begin(), rest.end());
  expect_one_legal_answer(output, engine.position_line());
  expect_consistent_updates(updates_of(output, 5), 5);
  expect_clean_quit(engine);
}

INSTANTIATE_TEST_SUITE_P(Threads, MultiPvThreads, ::testing::Values(1, 4, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param); });

}  // namespace
