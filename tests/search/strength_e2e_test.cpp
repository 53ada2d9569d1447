// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: strength levels over pipes, as a GUI sets and uses them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/search_session.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::info_field;
using kelm_test::move_is_legal;
using kelm_test::starts_with;

// Each test starts an engine program, sets the rating options, sends a position and a go command,
// and judges only the lines that come back. They look at how many bestmove lines appear and when,
// which multipv indices are printed, whether a book move comes without a search, and how the node
// count follows the rating. Options stay set within one engine, so the loops send again what
// changes and give ucinewgame before every search.
const char middlegame[] = "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7";

int bestmove_count(const std::vector<std::string>& lines) {
  int count = 0;
  for (const std::string& line : lines) count += starts_with(line, "bestmove ") ? 1 : 0;
  return count;
}

// Both options are needed: with the switch at false a rating of 1000 has no effect, which the last
// test relies on for its full-strength count.
void limit_strength(engine_under_test& engine, const std::string& elo) {
  engine.send("setoption name UCI_LimitStrength value true");
  engine.send("setoption name UCI_Elo value " + elo);
}

// The node count of the last statistics line before "bestmove".
long long final_nodes(const std::vector<std::string>& lines) {
  // Walks backwards because a search can print several statistics lines and the last one holds the
  // total. A missing line and a missing field both give -1, which the test for more than 0 nodes
  // catches.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line)
    if (starts_with(*line, "info time ")) return info_field(*line, "nodes").value_or(-1);
  return -1;
}

struct go_form {
  const char* go;
  const char* release;  // "stop" or "ponderhit" after a while, or nothing
};

struct level_case {
  const char* program;
  const char* elo;
};

class StrengthGoForms : public ::testing::TestWithParam<level_case> {};

// One engine answers all the forms in turn, so a search that is not properly ended by its own
// release would also disturb the form after it.
TEST_P(StrengthGoForms, EveryGoFormAnswersOneLegalBestMove) {
  engine_under_test engine(GetParam().program);
  limit_strength(engine, GetParam().elo);
  engine.send("setoption name Ponder value true");
  const go_form forms[] = {
      {"go depth 6", nullptr},
      {"go nodes 5000", nullptr},
      {"go movetime 300", nullptr},
      {"go wtime 3000 btime 3000 winc 30 binc 30", nullptr},
      {"go wtime 1000 btime 1000", nullptr},  // no time left: the quickest answer
      {"go infinite", "stop"},
      {"go ponder wtime 3000 btime 3000", "ponderhit"},
      {"go ponder wtime 3000 btime 3000", "stop"},
  };
  for (const go_form& form : forms) {
    SCOPED_TRACE(form.go);
    engine.send("ucinewgame");
    engine.position(middlegame);
    engine.send(form.go);
    if (form.release != nullptr) {
      // A level may finish thinking early, but the move waits for the GUI's word.
      EXPECT_EQ(bestmove_count(engine.collect_for(300)), 0);
      engine.send(form.release);
    }
    // For a held form the earlier output was already taken by collect_for, so this bestmove can
    // only have come after that wait.
    const std::vector<std::string> lines = engine.until_bestmove();
    ASSERT_FALSE(lines.empty());
    const std::string best = bestmove_of(lines.back());
    ASSERT_FALSE(best.empty()) << "no bestmove";
    EXPECT_TRUE(move_is_legal(middlegame, best)) << lines.back();
    EXPECT_EQ(bestmove_count(engine.collect_for(100)), 0) << "a second bestmove";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StrengthGoForms,
                         ::testing::Values(level_case{"kelm", "1000"}, level_case{"kelm", "2200"},
                                           level_case{"kelm_dual", "1500"}),
                         [](const ::testing::TestParamInfo<level_case>& p) {
                           // Gives names such as kelm_1000 and kelm_dual_1500; gtest accepts only
                           // letters, digits and underscores here.
                           return std::string(p.param.program) + "_" + p.param.elo;
                         });

TEST(StrengthEndToEnd, MultiPVShowsTheLinesAskedForAndNoMore) {
  engine_under_test engine;
  limit_strength(engine, "1000");  // chooses among more lines than one
  for (const int shown : {1, 3}) {
    SCOPED_TRACE(shown);
    engine.send("setoption name MultiPV value " + std::to_string(shown));
    engine.send("ucinewgame");
    engine.position(middlegame);
    // A set, since the same index is printed again at each depth. With three lines asked for it
    // must end as exactly 1, 2, 3: an extra line searched for the level's own choice would add a
    // 4, and a line without a readable index adds a 0.
    std::set<long long> indices;
    for (const std::string& line : engine.go("go depth 4")) {
      if (!starts_with(line, "info multipv ")) continue;
      indices.insert(info_field(line, "multipv").value_or(0));
    }
    std::set<long long> expected;
    for (int j = 1; j <= shown; ++j) expected.insert(j);
    EXPECT_EQ(indices, expected);
  }
}

TEST(StrengthEndToEnd, TheBookIsPlayedAsUsual) {
  KELM_REQUIRE_FILE(book, kelm_test::book_file());
  engine_under_test engine;
  limit_strength(engine, "1000");
  engine.send("setoption name BookFile value " + book);
  engine.position("position startpos");
  const std::vector<std::string> lines = engine.go("go wtime 60000 btime 60000");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::set<std::string>({"e2e4", "d2d4", "c2c4"}).count(bestmove_of(lines.back()))) << lines.back();
  // A book answer needs no iterations, so a single depth line shows that the engine searched
  // instead.
  for (const std::string& line : lines) EXPECT_FALSE(starts_with(line, "info depth ")) << "searched: " << line;
}

// The level is seen in how far the search goes: a fresh table and one thread make
// the node count of a limited search the same each time.
TEST(StrengthEndToEnd, RatingsOutsideTheScaleAreHeldToIt) {
  engine_under_test engine;
  const auto nodes_at = [&](const std::string& limit, const std::string& elo) {
    engine.send("setoption name UCI_LimitStrength value " + limit);
    engine.send("setoption name UCI_Elo value " + elo);
    engine.send("ucinewgame");
    engine.position(middlegame);
    // Depth 9 must be too far for the weak levels to finish within their node budget. At a depth
    // they could complete, the counts at 1000 and 1400 could be equal and the strict comparison
    // would fail.
    return final_nodes(engine.go("go depth 9"));
  };
  const long long weakest = nodes_at("true", "1000");
  EXPECT_GT(weakest, 0);
  EXPECT_EQ(nodes_at("true", "-5"), weakest);
  EXPECT_EQ(nodes_at("true", "999"), weakest);
  EXPECT_GT(nodes_at("true", "1400"), weakest);
  const long long full = nodes_at("false", "1000");
  EXPECT_GT(full, weakest);
  // At 2300 the limit is expected to fall away altogether, so the count must equal the unlimited
  // one exactly, not just come near it.
  EXPECT_EQ(nodes_at("true", "2300"), full);
  EXPECT_EQ(nodes_at("true", "99999"), full);
  EXPECT_EQ(nodes_at("yes", "2147483647"), full);
}

}  // namespace
