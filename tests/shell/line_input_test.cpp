// Reading command lines: line feeds, carriage returns, the 65535-character
// bound and the end of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/line_input.h"

namespace {

// Every line my_file_read_line returns from `input`, until the end of input.
std::vector<std::string> read_all(const std::string& input) {
  std::FILE* stream = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), stream);
  std::rewind(stream);
  std::vector<std::string> lines;
  static char buffer[line_buffer_size];
  while (my_file_read_line(stream, buffer, line_buffer_size)) lines.emplace_back(buffer);
  std::fclose(stream);
  return lines;
}

TEST(LineInput, SplitsAtLineFeedsAndDropsTheCarriageReturnBeforeThem) {
  using lines = std::vector<std::string>;
  EXPECT_EQ(read_all("uci\nisready\n"), (lines{"uci", "isready"}));
  EXPECT_EQ(read_all("uci\r\nisready\r\n"), (lines{"uci", "isready"}));
  EXPECT_EQ(read_all("\n\n"), (lines{"", ""}));
  // A carriage return elsewhere is part of the line.
  EXPECT_EQ(read_all("a\rb\n\r\r\n"), (lines{"a\rb", "\r"}));
  // A last line without its line feed still counts.
  EXPECT_EQ(read_all("uci\nquit"), (lines{"uci", "quit"}));
  EXPECT_EQ(read_all(""), lines{});
}

TEST(LineInput, LongLinesAreCutEvery65535Characters) {
  const std::string head(65535, 'a');
  const std::string tail(70000 - 65535, 'b');
  const std::vector<std::string> two = read_all(head + tail + "\nisready\n");
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0], head);
  EXPECT_EQ(two[1], tail);
  EXPECT_EQ(two[2], "isready");
  // Exactly 65535 characters fit; the line feed that follows then reads as an empty line.
  const std::vector<std::string> exact = read_all(head + "\n");
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0], head);
  EXPECT_EQ(exact[1], "");
}

}  // namespace
