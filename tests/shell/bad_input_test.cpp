// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: malformed input never crashes the engine, and a failing input
// stream ends it with the read error's message and status 1.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/uci_session.h"

namespace {

using kelm_test::reply_ms;
using kelm_test::uci_session;

// Lines of random bytes, some of them starting like real commands. The prefixes
// of "go " and "position " are left out: their arguments are theirs to refuse,
// and some malformed ones end the process by design.
std::vector<std::string> random_lines(unsigned seed, int count) {
  static const char* const openings[] = {"", "setoption ", "setoption name ", "setoption name MultiPV value ", "debug ", "uci", "isready", "stop",
                                         "ponderhit", "ucinewgame", "name value "};
  std::mt19937 random(seed);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string line = openings[random() % std::size(openings)];
    const int length = static_cast<int>(random() % (i % 10 == 0 ? 5000 : 80));
    for (int c = 0; c < length; ++c) {
      char byte = static_cast<char>(random() % 256);
      if (byte == '\n') byte = ' ';
      line.push_back(byte);
    }
    lines.push_back(line);
  }
  return lines;
}

class BadInput : public ::testing::TestWithParam<const char*> {};

TEST_P(BadInput, RandomAndMalformedLinesLeaveTheEngineAnswering) {
  uci_session session(GetParam());
  ASSERT_TRUE(session.running());
  ASSERT_TRUE(session.lines_before_ready());
  std::vector<std::string> lines = random_lines(20261222, 400);
  // Hand-made oddities: overlong names and values, words glued together,
  // options named twice, numbers far out of range.
  for (const char* line :
       {"setoption name name value value", "setoption namevalue", "setoption name Hash value 3",
        "setoption name Hash value -5", "setoption name MultiPV value 99999999999999999999", "setoption name MultiPV value -2147483648",
        "setoption name Bitbases Cache Size value 2147483647", "setoption name Bitbases Cache Size value -1",
        "setoption name Search Time value 1e9", "setoption    name     value    "}) {
    lines.emplace_back(line);
  }
  lines.push_back("setoption name BookFile value " + std::string(70000, 'b'));
  lines.push_back("setoption name " + std::string(66000, 'n') + " value 1");
  for (const std::string& line : lines) ASSERT_TRUE(session.send(line)) << "engine stopped reading";
  const auto before = session.lines_before_ready();
  ASSERT_TRUE(before) << "no readyok after the malformed lines";
  const auto reply = session.uci();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->back(), "uciok");
  EXPECT_EQ(session.quit(), 0);
  EXPECT_EQ(session.child().error_text(), "");
}

TEST_P(BadInput, ReadErrorOnStandardInputIsFatal) {
  // A directory as standard input: the first read fails with "Is a directory".
  const scratch_dir work;
  ASSERT_TRUE(work.ok());
  child_process child("/bin/sh", {"-c", "exec \"$0\" < /", kelm_test::program_path(GetParam())}, work.path());
  ASSERT_TRUE(child.running());
  EXPECT_EQ(child.wait_exit(reply_ms), 1);
  EXPECT_EQ(child.error_text(), "my_file_read_line(): fgets(): Is a directory\n");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, BadInput, ::testing::Values("kelm", "kelm_dual"), kelm_test::program_test_name);

}  // namespace
