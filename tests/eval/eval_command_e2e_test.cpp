// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the "eval" command's table, under the default and other weights, ends with the
// evaluation the search uses for the position, and its rows add up to its totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "shell/options.h"
#include "support/child_process.h"
#include "support/paths.h"

namespace {

constexpr int wait_ms = 60000;

using weight_set = std::vector<std::pair<const char*, const char*>>;

// Middlegame and endgame positions with every kind of term: castled kings under attack,
// passed pawns, opposite bishops, a drawn ending and Black to move.
constexpr const char* positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R b KQ - 3 9",
    "2r3k1/5ppp/8/1N6/8/8/5PPP/6K1 w - - 0 33",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/4kp2/2p3p1/1p1b3p/1P1B3P/2P3P1/4KP2/8 w - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 b - - 0 1",
    "3qk3/8/8/8/8/8/8/3QK3 w - - 0 1",
    "6k1/1P6/8/8/8/8/5PPP/6K1 b - - 0 1",
};

struct eval_table {
  std::vector<std::string> rows;  // the term rows, between the two rules
  std::string total;
  std::string scale;
  int evaluation = 0;
  bool complete = false;
};

// The numbers of one table line after its name, "-" read as absent.
std::vector<long> numbers_of(const std::string& line) {
  std::vector<long> numbers;
  std::string text = line.substr(line.find('|'));
  for (char& c : text)
    if (c == '|') c = ' ';
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t end = text.find(' ', at);
    const std::string word = text.substr(at, end - at);
    if (!word.empty() && word != "-") numbers.push_back(std::stol(word));
    at = end == std::string::npos ? text.size() : end;
  }
  return numbers;
}

eval_table read_table(child_process& engine) {
  eval_table table;
  int rules = 0;
  while (auto line = engine.read_line(wait_ms)) {
    if (line->rfind("-----", 0) == 0) {
      ++rules;
    } else if (rules == 1) {
      table.rows.push_back(*line);
    } else if (line->rfind("Total ", 0) == 0) {
      table.total = *line;
    } else if (line->rfind("Scale ", 0) == 0) {
      table.scale = *line;
    } else if (line->rfind("Evaluation: ", 0) == 0) {
      table.evaluation = std::stoi(line->substr(12));
      table.complete = true;
      break;
    }
  }
  return table;
}

TEST(EvalCommand, TotalIsTheSearchEvaluationUnderEveryWeightSet) {
  const weight_set weight_sets[] = {
      {},
      {{"Material", "50"}, {"King Safety", "250"}, {"Passed Pawns", "0"}},
      {{"Piece Square Activity", "175"}, {"Pawn Structure", "320"}, {"Piece Activity", "40"}},
      {{"Passed Pawns", "400"}, {"King Safety", "0"}, {"Kelm Exchange Bonus", "75"}, {"Kelm Lazy Eval Margin", "0"}},
  };
  for (const weight_set& weights : weight_sets) {
    child_process engine(kelm_test::build_dir() + "/kelm");
    ASSERT_TRUE(engine.running());
    for (const auto& [name, value] : weights) engine.send(std::string("setoption name ") + name + " value " + value);

    eval_test::option_override same_weights({});
    for (const auto& [name, value] : weights) option_store_value(name, value);
    eval_test::settings_reload();

    for (const char* fen : positions) {
      engine.send(std::string("position fen ") + fen);
      engine.send("eval");
      const eval_table table = read_table(engine);
      ASSERT_TRUE(table.complete) << fen << engine.error_text();
      auto pos = eval_test::from_fen(fen);
      const int expected = evaluate(*pos, -30000, 30000, eval_test::tables(0));
      EXPECT_EQ(table.evaluation, expected) << fen << " with " << weights.size() << " weights changed";

      // The rows' differences add up to the totals, and the scaled total is the evaluation.
      ASSERT_EQ(table.rows.size(), 8u);
      long opening = 0, endgame = 0;
      for (const std::string& row : table.rows) {
        const auto n = numbers_of(row);
        ASSERT_TRUE(n.size() == 7 || n.size() == 3) << row;
        if (n.size() == 7) {
          // Each share is weighted on its own: a centipawn of rounding at most.
          EXPECT_LE(std::abs(n[0] - n[1] - n[2]), 1) << row;
          EXPECT_LE(std::abs(n[3] - n[4] - n[5]), 1) << row;
        }
        opening += n[n.size() == 7 ? 2 : 0];
        endgame += n[n.size() == 7 ? 5 : 1];
      }
      const auto total = numbers_of(table.total);
      ASSERT_EQ(total.size(), 3u) << table.total;
      EXPECT_EQ(total[0], opening) << fen;
      EXPECT_EQ(total[1], endgame) << fen;
      const auto scale = numbers_of(table.scale);
      ASSERT_EQ(scale.size(), 3u) << table.scale;
      EXPECT_EQ(scale[2], pos->side == white ? expected : -expected) << fen;
    }
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(wait_ms), 0);
  }
}

// Weights set after the position was set up, and after the engine evaluated it, apply at
// once: no material, pawn or piece-square sum computed under the old weights is left.
TEST(EvalCommand, WeightsChangedLaterApplyAtOnce) {
  const char* fen = positions[3];  // a knight against a rook, with passed pawns to come
  child_process engine(kelm_test::build_dir() + "/kelm");
  engine.send(std::string("position fen ") + fen);
  engine.send("eval");
  const eval_table before = read_table(engine);
  ASSERT_TRUE(before.complete) << engine.error_text();
  EXPECT_EQ(before.evaluation, evaluate(*eval_test::from_fen(fen), -30000, 30000, eval_test::tables(0)));

  for (const char* option : {"Material value 60", "Piece Square Activity value 250", "Pawn Structure value 300"})
    engine.send(std::string("setoption name ") + option);
  engine.send("eval");
  const eval_table after = read_table(engine);
  ASSERT_TRUE(after.complete) << engine.error_text();
  eval_test::option_override changed({{"Material", "60"}, {"Piece Square Activity", "250"}, {"Pawn Structure", "300"}});
  const int expected = evaluate(*eval_test::from_fen(fen), -30000, 30000, eval_test::tables(0));
  EXPECT_NE(expected, before.evaluation);
  EXPECT_EQ(after.evaluation, expected);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(wait_ms), 0);
}

// The tool prints the same table from the same code, then its one-number line.
TEST(EvalCommand, ToolPrintsTheSameTable) {
  const char* fen = positions[2];
  child_process engine(kelm_test::build_dir() + "/kelm");
  engine.send(std::string("position fen ") + fen);
  engine.send("eval");
  engine.send("quit");
  std::vector<std::string> engine_lines;
  while (auto line = engine.read_line(wait_ms)) engine_lines.push_back(*line);
  ASSERT_GT(engine_lines.size(), 2u);
  engine_lines.erase(engine_lines.begin(), engine_lines.begin() + 2);  // the banner

  std::vector<std::string> args{"eval"};
  for (std::string rest = fen; !rest.empty();) {
    const auto blank = rest.find(' ');
    args.push_back(rest.substr(0, blank));
    rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
  }
  child_process tool(kelm_test::build_dir() + "/kelm_bench", args);
  std::vector<std::string> tool_lines;
  while (auto line = tool.read_line(wait_ms)) tool_lines.push_back(*line);
  EXPECT_EQ(tool.wait_exit(wait_ms), 0);
  ASSERT_FALSE(tool_lines.empty());
  tool_lines.pop_back();  // "eval <n>"
  EXPECT_EQ(tool_lines, engine_lines);
}

}  // namespace
