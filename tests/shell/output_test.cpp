// The fatal paths: exact message on standard error, exit status 1; and the
// protocol line with its bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/line_input.h"
#include "shell/output.h"

namespace {

TEST(FatalErrorDeathTest, WritesTheMessageToStandardErrorAndExitsWithOne) {
  EXPECT_EXIT(fatal_error("board_from_fen(): bad FEN (pos=%d)\n", 7), ::testing::ExitedWithCode(1),
              "^board_from_fen\\(\\): bad FEN \\(pos=7\\)\n$");
}

TEST(FatalErrorDeathTest, MallocRefusalIsFatal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator reports a huge request itself";
#else
  EXPECT_EXIT(my_malloc(SIZE_MAX / 2), ::testing::ExitedWithCode(1),
              "^my_malloc\\(\\): malloc\\(\\): Cannot allocate memory\n$");
#endif
}

TEST(FatalErrorDeathTest, ReadErrorIsFatal) {
  // Reading a directory fails with "Is a directory".
  std::FILE* directory = std::fopen("/", "r");
  ASSERT_NE(directory, nullptr);
  static line_reader reader;
  line_reader_open(reader, fileno(directory));
  static char buffer[line_buffer_size];
  EXPECT_EXIT(my_file_read_line(reader, buffer, line_buffer_size), ::testing::ExitedWithCode(1),
              "^my_file_read_line\\(\\): fgets\\(\\): Is a directory\n$");
  std::fclose(directory);
}

TEST(ProtocolPrintLine, AddsOneLineFeedAndStaysBelowTheBufferBound) {
  ::testing::internal::CaptureStdout();
  protocol_print_line("info depth %d", 7);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "info depth 7\n");
  const std::string long_text(10000, 'p');
  ::testing::internal::CaptureStdout();
  protocol_print_line("%s", long_text.c_str());
  const std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(output.empty());
  EXPECT_LT(output.size(), 4097u);
  EXPECT_EQ(output.back(), '\n');
  EXPECT_EQ(output.find('\n'), output.size() - 1);
}

}  // namespace
