// SPDX-License-Identifier: GPL-3.0-or-later
// Reading command lines: line feeds, carriage returns, lines cut short, the
// 1 MiB bound, blanks and tabs between words, and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "shell/line_input.h"

namespace {

// A pipe whose read end feeds a reader, written piece by piece by the test.
class LineInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    line_reader_open(reader_, fds_[0]);
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }

  void write_bytes(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    close(fds_[1]);
    fds_[1] = -1;
  }

  // Every line until the end of input (the writer is closed first).
  std::vector<std::string> read_all(const std::string& input) {
    write_bytes(input);
    close_writer();
    std::vector<std::string> lines;
    while (my_file_read_line(reader_, line_, line_buffer_size)) lines.emplace_back(line_);
    return lines;
  }

  static line_reader reader_;
  static char line_[line_buffer_size];
  int fds_[2] = {-1, -1};
};

line_reader LineInput::reader_;
char LineInput::line_[line_buffer_size];

using lines = std::vector<std::string>;

TEST_F(LineInput, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
  EXPECT_EQ(read_all("uci\nisready\r\n\n\na\rb\n\r\r\nquit"), (lines{"uci", "isready", "", "", "a\rb", "\r", "quit"}));
}

TEST_F(LineInput, EmptyInputHasNoLines) { EXPECT_EQ(read_all(""), lines{}); }

TEST_F(LineInput, PollTakesInPartLinesWithoutWaitingAndReportsOnlyWholeOnes) {
  EXPECT_FALSE(line_reader_poll(reader_));  // nothing written: no wait, no line
  write_bytes("isre");
  EXPECT_FALSE(line_reader_poll(reader_));
  EXPECT_FALSE(line_reader_poll(reader_));
  write_bytes("ady\nst");
  EXPECT_TRUE(line_reader_poll(reader_));
  ASSERT_TRUE(my_file_read_line(reader_, line_, line_buffer_size));
  EXPECT_STREQ(line_, "isready");
  EXPECT_FALSE(line_reader_poll(reader_));
  write_bytes("op\n");
  EXPECT_TRUE(line_reader_poll(reader_));
  ASSERT_TRUE(my_file_read_line(reader_, line_, line_buffer_size));
  EXPECT_STREQ(line_, "stop");
  // A closed input is ready: the next read meets its end.
  close_writer();
  EXPECT_TRUE(line_reader_poll(reader_));
  EXPECT_FALSE(my_file_read_line(reader_, line_, line_buffer_size));
}

TEST_F(LineInput, LinesUpToTheBoundAreWholeAndLongerOnesAreDroppedWhole) {
  const std::string longest(line_length_max, 'a');
  // One and two characters past the bound still fit the buffer with their line feed;
  // three do not: all three are dropped alike.
  const std::string one_over(line_length_max + 1, 'd');
  const std::string two_over(line_length_max + 2, 'e');
  const std::string too_long(line_length_max + 3, 'b');
  // The writer fills the pipe faster than one read takes it: write from a thread.
  std::string input = longest + "\r\n" + one_over + "\n" + two_over + "\r\n" + too_long + "\nisready\n" +
                      std::string(3 * line_length_max, 'c') + "\nuci\n";
  ::testing::internal::CaptureStdout();
  std::vector<std::string> got;
  std::thread writer([&] {
    write_bytes(input);
    close_writer();
  });
  while (my_file_read_line(reader_, line_, line_buffer_size)) got.emplace_back(line_);
  writer.join();
  const std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], longest);
  EXPECT_EQ(got[1], "isready");
  EXPECT_EQ(got[2], "uci");
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "info string command line longer than 1048576 characters ignored\n";
  EXPECT_EQ(output, expected);
}

TEST_F(LineInput, BlanksAndTabsBetweenWordsFoldToOneBlank) {
  EXPECT_EQ(read_all("go\tdepth\t5\n isready\n\t \tgo  wtime \t 1000\t\n \t \nposition\tstartpos  moves e2e4\n"),
            (lines{"go depth 5", "isready", "go wtime 1000", "", "position startpos moves e2e4"}));
}

TEST(LineFoldBlanks, KeepsTheValueOfSetoptionAsSent) {
  const struct {
    const char* sent;
    const char* folded;
  } cases[] = {
      {"setoption name BookFile value /tmp/two  blanks/book.bin",
       "setoption name BookFile value /tmp/two  blanks/book.bin"},
      {"\tsetoption  name\tBitbases   Path\t value \t/data/my\ttables/ ",
       "setoption name Bitbases Path value /data/my\ttables/ "},
      {"setoption name BookFile value", "setoption name BookFile value"},
      {"setoption name BookFile value  \t", "setoption name BookFile value"},
      // "value" means the value only after "name", and only in a setoption line.
      {"setoption  value  a  b name  x", "setoption value a b name x"},
      {"position  startpos moves  value  e2e4", "position startpos moves value e2e4"},
      // In a FEN every blank or tab parts two fields; the moves fold again.
      {"position\t fen \t4k3/8/8/8/8/8/8/4K3\tw  - -\t0 1 \t moves  e1d1\t e8d8",
       "position fen 4k3/8/8/8/8/8/8/4K3 w  - - 0 1   moves e1d1 e8d8"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
      {"go  fen  x", "go fen x"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    char line[256];
    std::snprintf(line, sizeof line, "%s", c.sent);
    line_fold_blanks(line);
    EXPECT_STREQ(line, c.folded) << '"' << c.sent << '"';
  }
}

}  // namespace
