// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the options online bots and testing frameworks set ("Move Overhead",
// "UCI_ShowWDL"), over pipes as a GUI sets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/search_session.h"

namespace {

using kelm_test::deepest_pv_depth;
using kelm_test::engine_under_test;
using kelm_test::info_field;
using kelm_test::starts_with;

const char middlegame[] = "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7";

struct wdl_triple {
  long long win, draw, loss;
};

// The three numbers after "wdl" in a line, if it has them.
std::optional<wdl_triple> wdl_of(const std::string& line) {
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    if (word != "wdl") continue;
    wdl_triple t{};
    if (words >> t.win >> t.draw >> t.loss) return t;
    return std::nullopt;
  }
  return std::nullopt;
}

// The line without its clock-dependent fields ("time", "nps", "cpuload").
std::string without_timing(const std::string& line) {
  std::istringstream words(line);
  std::string out;
  for (std::string word; words >> word;) {
    if (word == "time" || word == "nps" || word == "cpuload") {
      words >> word;
      continue;
    }
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

std::vector<std::string> search_lines(engine_under_test& engine, const std::vector<std::string>& setoptions,
                                      const std::string& position, const std::string& go) {
  for (const std::string& line : setoptions) engine.send(line);
  engine.position(position);
  std::vector<std::string> lines = engine.go(go);
  for (std::string& line : lines) line = without_timing(line);
  return lines;
}

// Set to their defaults, the options leave every line of a search as it was: the
// same moves, scores and node counts, and no "wdl".
TEST(PlayOptions, DefaultsChangeNothing) {
  engine_under_test plain;
  engine_under_test set;
  const std::vector<std::string> defaults = {"setoption name Move Overhead value 1000",
                                             "setoption name UCI_ShowWDL value false",
                                             "setoption name UCI_AnalyseMode value false"};
  for (const char* go : {"go depth 7", "go wtime 1000 btime 1000 winc 10 binc 10"}) {
    const std::vector<std::string> before = search_lines(plain, {}, middlegame, go);
    const std::vector<std::string> after = search_lines(set, defaults, middlegame, go);
    EXPECT_EQ(before, after) << go;
    for (const std::string& line : after) EXPECT_FALSE(wdl_of(line)) << line;
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(starts_with(after.back(), "bestmove ")) << after.back();
  }
}

// One second on the clock with the default reserve of one second leaves no time to
// think: one pass of depth 1. Without a reserve the same clock buys a real search.
TEST(PlayOptions, MoveOverheadSetsTheReserveOfTheClock) {
  engine_under_test engine;
  const char go[] = "go wtime 1000 btime 1000 winc 10 binc 10";
  engine.send("setoption name Move Overhead value 1000");
  engine.position(middlegame);
  EXPECT_EQ(deepest_pv_depth(engine.go(go)), 1);
  engine.send("ucinewgame");
  engine.send("setoption name Move Overhead value 0");
  engine.position(middlegame);
  const std::vector<std::string> lines = engine.go(go);
  EXPECT_GE(deepest_pv_depth(lines), 2);
  EXPECT_TRUE(starts_with(lines.back(), "bestmove ")) << lines.back();
}

// Every line with a score carries the expected results, in per mille, adding up to
// 1000; over the lines of one position the win share follows the score, and a mate
// found is a win.
TEST(PlayOptions, ShowWdlFollowsTheScore) {
  engine_under_test engine;
  engine.send("setoption name UCI_ShowWDL value true");
  engine.send("setoption name MultiPV value 6");
  engine.position(middlegame);
  std::vector<std::pair<long long, wdl_triple>> seen;  // score cp and its shares
  for (const std::string& line : engine.go("go depth 6")) {
    if (line.find(" score ") == std::string::npos) continue;
    const auto wdl = wdl_of(line);
    ASSERT_TRUE(wdl) << line;
    EXPECT_EQ(wdl->win + wdl->draw + wdl->loss, 1000) << line;
    EXPECT_GE(std::min({wdl->win, wdl->draw, wdl->loss}), 0) << line;
    const auto cp = info_field(line, "cp");
    ASSERT_TRUE(cp) << line;
    seen.emplace_back(*cp, *wdl);
  }
  std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ASSERT_GE(seen.size(), 2u);
  EXPECT_LT(seen.front().first, seen.back().first) << "the lines should differ in score";
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].second.win, seen[i - 1].second.win) << "cp " << seen[i - 1].first << " to " << seen[i].first;
    EXPECT_LE(seen[i].second.loss, seen[i - 1].second.loss) << "cp " << seen[i - 1].first << " to " << seen[i].first;
  }
  EXPECT_GT(seen.back().second.win, seen.front().second.win);

  engine.send("setoption name MultiPV value 1");
  engine.position("position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1");  // Ra8 mates
  const std::vector<std::string> mate = engine.go("go depth 4");
  std::string last_scored;
  for (const std::string& line : mate)
    if (line.find(" score ") != std::string::npos) last_scored = line;
  EXPECT_NE(last_scored.find(" score mate 1 wdl 1000 0 0 "), std::string::npos) << last_scored;
}

}  // namespace
