// SPDX-License-Identifier: GPL-3.0-or-later
// The bench signature stands in one file, tests/data/bench_signature, which the bench
// test of the engine reads; the README's section for testing frameworks quotes it as
// the engine prints it. A change of the search changes the file, and this test then
// asks for the README line too.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/paths.h"

namespace {

// The node counts of the "Nodes: N" lines in the README's section `heading`.
std::vector<std::string> quoted_node_counts(const std::string& heading) {
  std::ifstream readme(kelm_test::source_dir() + "/README.md");
  std::vector<std::string> counts;
  bool inside = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == heading;
    const std::size_t text = line.find_first_not_of(' ');
    if (inside && text != std::string::npos && line.compare(text, 7, "Nodes: ") == 0) {
      counts.push_back(line.substr(text + 7));
    }
  }
  return counts;
}

TEST(BenchSignature, ReadmeQuotesTheSignatureFile) {
  const long long signature = kelm_test::bench_signature();
  ASSERT_GT(signature, 0) << "tests/data/bench_signature holds no node count";
  const std::vector<std::string> counts = quoted_node_counts("## Testing frameworks (OpenBench)");
  ASSERT_FALSE(counts.empty()) << "README.md's testing-frameworks section quotes no \"Nodes: N\" line";
  for (const std::string& count : counts) EXPECT_EQ(count, std::to_string(signature));
}

}  // namespace
