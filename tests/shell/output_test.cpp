// SPDX-License-Identifier: GPL-3.0-or-later
// The fatal paths: exact message on standard error, exit status 1; and the
// protocol line with its bound.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "core/output.h"
#include "shell/line_input.h"

// Under the sanitizers a refused allocation returns null, as the C library's does,
// instead of the sanitizer ending the program itself, so that the engine's own
// message for it is tested there too. The sanitizer still names the refusal on one
// line of its own before that message.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELM_SANITIZER_REFUSAL "(==[0-9]+==WARNING: [A-Za-z]+Sanitizer failed to allocate 0x[0-9a-f]+ bytes\n)?"
#else
#define KELM_SANITIZER_REFUSAL ""
#endif

namespace {

TEST(FatalErrorDeathTest, WritesTheMessageToStandardErrorAndExitsWithOne) {
  EXPECT_EXIT(fatal_error("board_from_fen(): bad FEN (pos=%d)\n", 7), ::testing::ExitedWithCode(1),
              "^board_from_fen\\(\\): bad FEN \\(pos=7\\)\n$");
}

TEST(FatalErrorDeathTest, MallocRefusalIsFatal) {
  EXPECT_EXIT(my_malloc(SIZE_MAX / 2), ::testing::ExitedWithCode(1),
              "^" KELM_SANITIZER_REFUSAL "my_malloc\\(\\): malloc\\(\\): Cannot allocate memory\n$");
}

// A helper thread makes its own search record while the main thread waits for it: a
// refusal there must end the whole process, not leave the main thread waiting.
TEST(FatalErrorDeathTest, MallocRefusalOnAnotherThreadEndsTheWaitingProcess) {
  auto refused_while_waiting = [] {
    std::thread helper([] { my_malloc(SIZE_MAX / 2); });
    helper.detach();
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> guard(lock);
    never.wait_for(guard, std::chrono::seconds(60), [] { return false; });
    std::_Exit(0);  // still alive: the refusal did not end the process
  };
  EXPECT_EXIT(refused_while_waiting(), ::testing::ExitedWithCode(1),
              "^" KELM_SANITIZER_REFUSAL "my_malloc\\(\\): malloc\\(\\): Cannot allocate memory\n$");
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
