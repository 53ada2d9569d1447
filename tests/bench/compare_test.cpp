// SPDX-License-Identifier: GPL-3.0-or-later
// tools/bench/compare.sh: medians and ratio of two builds' bench runs, and the
// signature check that tells a speed change from a change of the search.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/paths.h"
#include "support/scratch/scratch_dir.h"

namespace {

struct command_result {
  int status;
  std::string output;
};

command_result run(const std::string& command) {
  command_result result{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string compare_script() { return kelm_test::source_dir() + "/tools/bench/compare.sh"; }

// A stand-in kelm_bench whose k-th "bench" run reports the k-th speed of the list
// (the last one once the list is used up) and always the same node count.
std::string fake_bench(const scratch_dir& dir, const std::string& name, long nodes, const std::string& speeds) {
  const std::string path = dir.file(name);
  std::ofstream script(path);
  script << "#!/bin/sh\n"
         << "count_file='" << dir.file(name + ".count") << "'\n"
         << "n=$(cat \"$count_file\" 2>/dev/null || echo 0); n=$((n + 1)); echo $n > \"$count_file\"\n"
         << "set -- " << speeds << "\n"
         << "while [ $# -gt 1 ] && [ $n -gt 1 ]; do shift; n=$((n - 1)); done\n"
         << "echo \"1 start position  nodes 7\"\necho \"nodes " << nodes << "\"\necho \"nps $1\"\n";
  script.close();
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(BenchCompare, MediansRatioAndSignatureCheck) {
  struct row {
    const char* what;
    int runs;
    long old_nodes, new_nodes;
    const char* old_speeds;
    const char* new_speeds;
    int status;
    const char* expected[3];
  };
  const row rows[] = {
      {"faster, same tree", 3, 3312192, 3312192, "100 300 200", "600 400 500", 0,
       {"median nps 200", "median nps 500", "ratio new/old 2.500"}},
      {"even number of runs", 4, 10, 10, "100 200 300 400", "100 100 100 100", 0,
       {"median nps 250", "median nps 100", "same signature: nodes 10"}},
      {"another tree", 3, 3312192, 3312193, "100", "100", 1,
       {"signatures differ", "old nodes 3312192", "new nodes 3312193"}},
  };
  for (const row& r : rows) {
    scratch_dir dir;
    ASSERT_TRUE(dir.ok());
    const std::string old_bench = fake_bench(dir, "old_bench", r.old_nodes, r.old_speeds);
    const std::string new_bench = fake_bench(dir, "new_bench", r.new_nodes, r.new_speeds);
    const command_result result =
        run(compare_script() + " -n " + std::to_string(r.runs) + " " + old_bench + " " + new_bench);
    EXPECT_EQ(result.status, r.status) << r.what << "\n" << result.output;
    for (const char* text : r.expected)
      EXPECT_NE(result.output.find(text), std::string::npos) << r.what << ": " << text << "\n" << result.output;
  }
}

TEST(BenchCompare, RefusesWhatIsNoBenchProgram) {
  scratch_dir dir;
  ASSERT_TRUE(dir.ok());
  const std::string bench = fake_bench(dir, "bench", 1, "1");
  EXPECT_EQ(run(compare_script() + " " + bench + " " + dir.file("missing")).status, 2);
  EXPECT_EQ(run(compare_script() + " " + bench).status, 2);
  EXPECT_EQ(run(compare_script() + " -n 0 " + bench + " " + bench).status, 2);
  // A program that prints no bench lines.
  EXPECT_EQ(run(compare_script() + " /bin/true " + bench).status, 2);
}

// The real bench of this build against itself: same signature, a ratio near one.
TEST(BenchCompareSlow, BuildAgainstItselfKeepsItsSignature) {
  const command_result result = run(compare_script() + " -n 1 -d 5 " + kelm_test::build_dir() + " " +
                                    kelm_test::build_dir());
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("same signature: nodes "), std::string::npos) << result.output;
}

}  // namespace
