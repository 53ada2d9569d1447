// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: "kelm bench [depth]" as testing frameworks run it. They read the output
// from the last line upwards and take the first node count and speed they meet.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/deadlines.h"
#include "support/paths.h"

namespace {

constexpr int bench_ms = 120000 * kelm_test::time_scale;

struct run_result {
  std::optional<int> status;
  std::vector<std::string> lines;
  std::string errors;
};

run_result run(const std::string& program, const std::vector<std::string>& args) {
  child_process child(kelm_test::build_dir() + "/" + program, args);
  run_result result;
  while (auto line = child.read_line(bench_ms)) result.lines.push_back(*line);
  result.status = child.wait_exit(bench_ms);
  result.errors = child.error_text();
  return result;
}

// The node count of the tail "Nodes: <n>" / "NPS: <n>", after checking its form.
long long tail_nodes(const run_result& bench) {
  EXPECT_EQ(bench.status, 0) << bench.errors;
  if (bench.lines.size() < 2) {
    ADD_FAILURE() << "no tail";
    return -1;
  }
  const std::string& nodes = bench.lines[bench.lines.size() - 2];
  const std::string& nps = bench.lines.back();
  EXPECT_TRUE(std::regex_match(nodes, std::regex("Nodes: [1-9][0-9]*"))) << nodes;
  EXPECT_TRUE(std::regex_match(nps, std::regex("NPS: [1-9][0-9]*"))) << nps;
  return std::stoll(nodes.substr(7));
}

// The engine's bench searches the developer tool's positions: the same count.
TEST(BenchCommand, EndsWithNodesAndSpeedOfTheToolsPositions) {
  const run_result engine = run("kelm", {"bench", "3"});
  const run_result tool = run("kelm_bench", {"bench", "3"});
  // The tool ends with "nodes", "nps", "seconds" and the helpers' wait.
  ASSERT_GE(tool.lines.size(), 4u);
  const std::string& tool_nodes = tool.lines[tool.lines.size() - 4];
  ASSERT_EQ(tool_nodes.rfind("nodes ", 0), 0u) << tool_nodes;
  EXPECT_EQ(tail_nodes(engine), std::stoll(tool_nodes.substr(6)));
  // One line per position before the tail.
  EXPECT_EQ(engine.lines.size() + 2, tool.lines.size());
}

TEST(BenchCommand, SlowDefaultDepthGivesTheSignature) { EXPECT_EQ(tail_nodes(run("kelm", {"bench"})), 3312192); }

TEST(BenchCommand, BadDepthIsRefusedAndOtherArgumentsStartTheProtocol) {
  const run_result bad = run("kelm", {"bench", "deep"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors, "bench: bad depth 'deep'\n");

  child_process engine(kelm_test::build_dir() + "/kelm", {"--help"});
  engine.send("uci");
  EXPECT_TRUE(engine.read_until_prefix("uciok", kelm_test::reply_ms));
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(kelm_test::reply_ms), 0);
}

}  // namespace
