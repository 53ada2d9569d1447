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

TEST(BenchCommand, SlowDefaultDepthGivesTheSignature) {
  const long long signature = kelm_test::bench_signature();
  ASSERT_GT(signature, 0) << "tests/data/bench_signature holds no node count";
  EXPECT_EQ(tail_nodes(run("kelm", {"bench"})), signature);
}

TEST(BenchCommand, BadDepthIsRefusedAndOtherArgumentsStartTheProtocol) {
  const run_result bad = run("kelm", {"bench", "deep"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors, "bench: bad depth 'deep'\n");

  for (const char* program : {"kelm", "kelm_dual"}) {
    child_process engine(kelm_test::build_dir() + "/" + program, {"--fast"});
    engine.send("uci");
    EXPECT_TRUE(engine.read_until_prefix("uciok", bench_ms)) << program;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(bench_ms), 0) << program;
  }
}

// kelm_dual runs the same bench with its two threads: a count of its own, and the tail.
TEST(BenchCommand, DualProgramRunsTheBenchWithTwoThreads) {
  const run_result dual = run("kelm_dual", {"bench", "4"});
  EXPECT_GT(tail_nodes(dual), 0);
  EXPECT_EQ(dual.lines.size(), run("kelm", {"bench", "4"}).lines.size());
}

// An output that cannot be written is an error with its reason, never a quiet success.
TEST(BenchCommand, UnwritableOutputFailsWithAMessage) {
  const std::string kelm = kelm_test::build_dir() + "/kelm";
  const struct {
    const char* what;
    std::string script;  // for sh -c, with the program as $0
    const char* reason;
  } cases[] = {
      {"full disk", "exec \"$0\" bench 2 >/dev/full", "No space left on device"},
      // The reader goes away after the first line; the shell reports the bench's status.
      {"closed pipe", "exec 3>&1; { \"$0\" bench 2; echo $? >&3; } | head -n 1 >/dev/null",
       "Broken pipe"},
  };
  for (const auto& c : cases) {
    child_process shell("/bin/sh", {"-c", c.script, kelm});
    std::vector<std::string> lines;
    while (auto line = shell.read_line(bench_ms)) lines.push_back(*line);
    const auto status = shell.wait_exit(bench_ms);
    ASSERT_TRUE(status.has_value()) << c.what;
    const int bench_status = lines.empty() ? *status : std::stoi(lines.back());
    EXPECT_NE(bench_status, 0) << c.what;
    EXPECT_EQ(shell.error_text(), std::string("bench: cannot write the output: ") + c.reason + "\n") << c.what;
  }
}

TEST(CommandLine, HelpAndVersionPrintAndExit) {
  for (const char* program : {"kelm", "kelm_dual"}) {
    for (const char* help : {"--help", "-h"}) {
      const run_result usage = run(program, {help});
      EXPECT_EQ(usage.status, 0) << program << " " << help;
      ASSERT_EQ(usage.lines.size(), 4u) << program << " " << help;
      EXPECT_EQ(usage.lines[0].rfind(std::string("usage: ") + program + " ", 0), 0u) << usage.lines[0];
      EXPECT_NE(usage.lines[1].find(std::string(program) + " bench [depth]"), std::string::npos) << usage.lines[1];
    }
    const run_result version = run(program, {"--version"});
    EXPECT_EQ(version.status, 0) << program;
    ASSERT_EQ(version.lines.size(), 1u) << program;
    EXPECT_TRUE(std::regex_match(version.lines[0], std::regex("Kelm [0-9]+\\.[0-9]+.*"))) << version.lines[0];
    EXPECT_EQ(version.errors, "") << program;
  }
}

}  // namespace
