// SPDX-License-Identifier: GPL-3.0-or-later
// Strength levels: the rating's level, the choice among root lines and its
// generator, and what a limited search does in the engine.
#include "search/strength.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "search/thread_records.h"
#include "shell/command_loop.h"
#include "shell/options.h"
#include "support/in_process_engine.h"

namespace {

// Tests the strength levels first in pieces, then in a running engine. The early tests call the
// rating scale, the line count, the generator and the line choice directly, with root lines filled
// in by hand and no search. LimitedSearch then sends command lines to an engine inside the test
// program and reads the captured output and thread 0's record. The current level, the root moves,
// the generator's state and the options are shared by the whole program, so tests put back the
// level, root moves and strength options they change, and seed the generator before comparing
// draws.
TEST(StrengthLevel, GrowsWithTheRatingAndIsFullStrengthAtTheTop) {
  strength_level below = strength_for_elo(strength_elo_min);
  EXPECT_TRUE(below.limited);
  for (int elo = strength_elo_min + 50; elo < strength_elo_max; elo += 50) {
    SCOPED_TRACE(elo);
    const strength_level level = strength_for_elo(elo);
    ASSERT_TRUE(level.limited);
    EXPECT_GT(level.node_budget, below.node_budget);
    EXPECT_LE(level.lines, below.lines);
    EXPECT_LE(level.margin, below.margin);
    EXPECT_LE(level.spread, below.spread);
    EXPECT_GE(level.lines, 1);
    EXPECT_LE(level.lines, max_multipv_lines);
    below = level;
  }
  EXPECT_FALSE(strength_for_elo(strength_elo_max).limited);
  EXPECT_FALSE(strength_for_elo(strength_elo_max + 500).limited);
  // Below the scale: the weakest level, not something weaker.
  const strength_level weakest = strength_for_elo(strength_elo_min);
  const strength_level under = strength_for_elo(-40000);
  EXPECT_EQ(under.node_budget, weakest.node_budget);
  EXPECT_EQ(under.margin, weakest.margin);
}

TEST(StrengthLevel, SearchesTheLinesItChoosesAmongButNoMoreThanTheRootHas) {
  // The level is a global, and EXPECT failures do not leave the function, so the restore at the
  // end is reached even when a check fails.
  const strength_level saved = current_strength;
  current_strength = strength_level{};
  EXPECT_EQ(strength_last_line(2, 30), 2);  // full strength: the GUI's count
  EXPECT_EQ(strength_last_line(-1, 0), -1);
  current_strength = strength_level{true, 1000, 4, 100, 30};
  EXPECT_EQ(strength_last_line(0, 30), 3);
  EXPECT_EQ(strength_last_line(5, 30), 5);
  EXPECT_EQ(strength_last_line(0, 2), 1);
  EXPECT_EQ(strength_last_line(0, 1), 0);
  EXPECT_EQ(strength_last_line(-1, 0), -1);
  EXPECT_FALSE(strength_budget_spent(999));
  // The budget counts as spent on reaching it, not on passing it: 999 of 1000 nodes is still
  // within it, 1000 is not.
  EXPECT_TRUE(strength_budget_spent(1000));
  current_strength = saved;
}

TEST(StrengthGenerator, TheSameSeedGivesTheSameDraws) {
  std::vector<double> first;
  strength_seed(12345);
  for (int i = 0; i < 100; ++i) first.push_back(strength_random());
  strength_seed(12345);
  // Exact comparison of doubles is right here, because the same seed must run through the same
  // arithmetic and give identical bits.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(strength_random(), first[i]) << i;
  strength_seed(12346);
  EXPECT_NE(strength_random(), first[0]);
  for (const double draw : first) {
    EXPECT_GE(draw, 0.0);
    // Draws may be 0 but must stay below 1, the same half-open range the choice tests pass to
    // strength_choose_line.
    EXPECT_LT(draw, 1.0);
  }
}

// Root lines for the choice: a move code and a value per line, all at depth 9 unless
// a case says otherwise, and a legal list that holds every move but 99.
struct choice_case {
  const char* what;
  std::vector<int> values;
  std::vector<int> depths;      // empty: all 9
  std::vector<uint16_t> moves;  // empty: 1, 2, 3, ...
  std::set<int> allowed;        // indices the choice may ever return
  bool second_reachable;        // whether index 1 comes up over many draws
};

class StrengthChoice : public ::testing::TestWithParam<choice_case> {};

TEST_P(StrengthChoice, PicksOnlyLinesWithinTheMargin) {
  const choice_case& c = GetParam();
  // Margin 100 and spread 30. With the best line at 50, a line at -50 lies exactly on the margin
  // and may still be chosen, while one at -60 may not.
  const strength_level level{true, 1000, 5, 100, 30};
  root_line lines[max_multipv_lines] = {};
  const int count = static_cast<int>(c.values.size());
  for (int j = 0; j < count; ++j) {
    lines[j].move = c.moves.empty() ? static_cast<uint16_t>(j + 1) : c.moves[j];
    lines[j].value = c.values[j];
    lines[j].depth = c.depths.empty() ? 9 : c.depths[j];
  }
  move_list legal{};
  for (uint16_t m = 1; m <= 10; ++m) legal.moves[legal.count++] = m;

  std::set<int> seen;
  // Sweeps the draw evenly from 0 to 1000/1001 instead of using the generator, so a line with even
  // a small share is met and the result is the same on each run.
  for (int i = 0; i <= 1000; ++i) seen.insert(strength_choose_line(level, lines, count, legal, i / 1001.0));
  for (const int index : seen) EXPECT_TRUE(c.allowed.count(index)) << index;
  EXPECT_TRUE(seen.count(0));
  // Checks both directions: a reachable second line must turn up in the sweep, and an unreachable
  // one must never do so.
  EXPECT_EQ(seen.count(1) == 1, c.second_reachable);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrengthChoice,
                         ::testing::Values(choice_case{"close", {50, 40, 30}, {}, {}, {0, 1, 2}, true},
                                           choice_case{"beyond margin", {50, -60, -300}, {}, {}, {0}, false},
                                           choice_case{"edge of margin", {50, -50}, {}, {}, {0, 1}, true},
                                           choice_case{"mate found", {29990, 29980, 29970}, {}, {}, {0}, false},
                                           choice_case{"mate suffered", {-29990, -29992}, {}, {}, {0}, false},
                                           choice_case{"older depth", {50, 45, 40}, {9, 8, 9}, {}, {0, 2}, false},
                                           choice_case{"illegal move", {50, 45}, {}, {1, 99}, {0}, false},
                                           choice_case{"same move twice", {50, 45}, {}, {7, 7}, {0}, false},
                                           choice_case{"no move", {50, 45}, {}, {1, 0}, {0}, false},
                                           choice_case{"one line", {50}, {}, {}, {0}, false}),
                         [](const ::testing::TestParamInfo<choice_case>& p) {
                           std::string name;
                           // Test names may not hold spaces, so "mate found" becomes "mate_found".
                           for (const char ch : std::string(p.param.what)) name += ch == ' ' ? '_' : ch;
                           return name;
                         });

TEST(StrengthChoice, CloserLinesAreChosenMoreOften) {
  const strength_level level{true, 1000, 3, 200, 20};
  root_line lines[3] = {};
  const int values[] = {100, 90, 40};
  for (int j = 0; j < 3; ++j) {
    lines[j].move = static_cast<uint16_t>(j + 1);
    lines[j].value = values[j];
    lines[j].depth = 5;
  }
  move_list legal{};
  for (uint16_t m = 1; m <= 3; ++m) legal.moves[legal.count++] = m;
  int chosen[3] = {};
  // Draws at the middle of 1000 equal steps, 0.0005 to 0.9995, make each count proportional to
  // that line's share. The margin of 200 keeps all three lines in, so only the distance from the
  // best, 0, 10 and 60 against a spread of 20, sets the order. The last line must still be chosen
  // at least once.
  for (int i = 0; i < 1000; ++i) ++chosen[strength_choose_line(level, lines, 3, legal, (i + 0.5) / 1000.0)];
  EXPECT_GT(chosen[0], chosen[1]);
  EXPECT_GT(chosen[1], chosen[2]);
  EXPECT_GT(chosen[2], 0);
}

TEST(StrengthChoice, MoreLinesShownDoNotWidenTheChoice) {
  const strength_level saved = current_strength;
  const move_list saved_roots = root_moves;
  // The values run from 50 down to 46, all well within the margin of 100, so only the level's
  // count of 2 lines can keep moves 3 to 5 out. The spread of 1000 dwarfs the gap of 1 between the
  // first two, so both should come up over 200 seeds.
  current_strength = strength_level{true, 1000, 2, 100, 1000};
  root_moves = move_list{};
  for (uint16_t m = 1; m <= 5; ++m) root_moves.moves[root_moves.count++] = m;
  std::set<int> played;
  // A record of its own: no search threads exist in this test.
  const auto record = std::make_unique<thread_context>();
  for (uint64_t seed = 0; seed < 200; ++seed) {
    thread_context& main = *record;
    for (int j = 0; j < 5; ++j) {
      main.lines[j].move = static_cast<uint16_t>(j + 1);
      main.lines[j].value = 50 - j;
      main.lines[j].depth = 7;
      main.lines[j].pv[0] = main.lines[j].move;
      main.lines[j].pv[1] = 0;
    }
    strength_seed(seed);
    strength_search_end(main, 5);  // the GUI asked for five lines
    played.insert(main.lines[0].move);
  }
  // Equality asks for both moves: a choice that always kept the first line would fail as well as
  // one that reached the third.
  EXPECT_EQ(played, (std::set<int>{1, 2}));
  current_strength = saved;
  root_moves = saved_roots;
}

// The engine inside the test program, searching as the command loop makes it.
class LimitedSearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(kelm_test::in_process_engine_start(1), 0); }
  void SetUp() override {
    // The rating is left to each test. MultiPV is held at 1 so that further root lines come from
    // the level and not from the GUI's count.
    option_store_value("UCI_LimitStrength", "true");
    option_store_value("MultiPV", "1");
  }
  // The options outlive the test, so the limit is switched off again for whatever runs later in
  // the same program.
  void TearDown() override {
    option_store_value("UCI_LimitStrength", "false");
    option_store_value("UCI_Elo", "2300");
  }

  static void run(const char* line) {
    // command_execute takes a writable buffer, so the literal is copied into a string first.
    std::string text = line;
    command_execute(text.data());
  }

  // The best move of a search from an empty table, and the engine's output.
  static std::string best_move(const char* position_line, const char* go_line, std::string* output = nullptr) {
    run("ucinewgame");
    run(position_line);
    // Capture begins after the set-up commands, so the text holds only what the go command
    // printed.
    testing::internal::CaptureStdout();
    run(go_line);
    const std::string text = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = text;
    const std::size_t at = text.rfind("bestmove ");
    if (at == std::string::npos) return "";
    // "bestmove " has 9 characters. For "bestmove e2e4 ponder e7e5" at 0 the next space is at 13,
    // and 13 - 0 - 9 leaves the 4 characters of e2e4.
    return text.substr(at + 9, text.find_first_of(" \n", at + 9) - at - 9);
  }
};

// The node count of the final statistics line.
long long searched_nodes(const std::string& output) {
  const std::size_t line = output.rfind("info time ");
  if (line == std::string::npos) return -1;
  const std::size_t at = output.find(" nodes ", line);
  // Skips the 7 characters of " nodes "; stoll then stops by itself at the first character that is
  // not a digit.
  return at == std::string::npos ? -1 : std::stoll(output.substr(at + 7));
}

const char* const quiet_positions[] = {
    "position startpos moves e2e4 e7e5 g1f3 b8c6",
    "position startpos moves d2d4 g8f6 c2c4 e7e6 b1c3",
    "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7",
};

TEST_F(LimitedSearch, AFixedSeedRepeatsTheGame) {
  option_store_value("UCI_Elo", "1200");
  std::vector<std::string> first;
  // Seeded once for all twelve searches, not before each one, so the rounds go on through one
  // sequence of draws and the same position can get different moves.
  strength_seed(99);
  for (int round = 0; round < 4; ++round)
    for (const char* position : quiet_positions) first.push_back(best_move(position, "go depth 30"));
  strength_seed(99);
  std::vector<std::string> again;
  for (int round = 0; round < 4; ++round)
    for (const char* position : quiet_positions) again.push_back(best_move(position, "go depth 30"));
  EXPECT_EQ(first, again);
  // A weak level does not always play the same move where several are fine.
  std::set<std::string> opening_moves;
  // The step of 3 is the number of quiet_positions, so this picks entries 0, 3, 6 and 9, the
  // answers to the first position. It has to change if a position is added to the list.
  for (std::size_t i = 0; i < first.size(); i += 3) opening_moves.insert(first[i]);
  strength_seed(5);
  for (int round = 0; round < 8; ++round) opening_moves.insert(best_move(quiet_positions[0], "go depth 30"));
  EXPECT_GE(opening_moves.size(), 2u);
}

TEST_F(LimitedSearch, TheMoveChosenIsWithinTheLevelsMarginOfTheBest) {
  for (const char* elo : {"1000", "1700", "2100"}) {
    option_store_value("UCI_Elo", elo);
    const strength_level level = strength_for_elo(option_read_spin("UCI_Elo"));
    for (const char* position : quiet_positions) {
      SCOPED_TRACE(std::string(elo) + " " + position);
      strength_seed(3);
      ASSERT_FALSE(best_move(position, "go depth 30").empty());
      const thread_context& main = *thread_contexts[0];
      int best = main.lines[0].value;
      for (int j = 1; j < level.lines; ++j)
        if (main.lines[j].depth == main.lines[0].depth && main.lines[j].move != 0)
          best = std::max(best, main.lines[j].value);
      EXPECT_GE(main.lines[0].value, best - level.margin);
      // Leaves generous room for nodes searched beyond the budget: a budget of 1000 would allow
      // 14000. It still fails if the budget is ignored and the search runs on towards depth 30.
      EXPECT_LE(main.progress.nodes, 4 * level.node_budget + 10000);
    }
  }
}

TEST_F(LimitedSearch, ARatingAboveTheScaleSearchesAsTheFullEngine) {
  option_store_value("UCI_LimitStrength", "false");
  std::string full;
  const std::string full_move = best_move(quiet_positions[2], "go depth 7", &full);
  option_store_value("UCI_LimitStrength", "true");
  option_store_value("UCI_Elo", "4000");
  std::string limited;
  EXPECT_EQ(best_move(quiet_positions[2], "go depth 7", &limited), full_move);
  // Equal node counts say more than equal moves: a level still at work could pick the same move
  // after a shorter or wider search.
  EXPECT_EQ(searched_nodes(limited), searched_nodes(full));
  // searched_nodes gives -1 when the statistics are missing, and two such results would be equal,
  // so a real count is asked for as well.
  EXPECT_GT(searched_nodes(full), 0);
}

}  // namespace
