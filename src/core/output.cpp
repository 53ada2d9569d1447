// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void protocol_print_line(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer - 1, format, args);
  va_end(args);
  if (length < 0) return;
  // On a cut, length is the full length wanted, say 5000; it is held to 4094, the characters
  // really stored, and the line feed then replaces the terminator.
  if (length > static_cast<int>(sizeof buffer) - 2) length = static_cast<int>(sizeof buffer) - 2;
  buffer[length] = '\n';
  std::fwrite(buffer, 1, static_cast<std::size_t>(length) + 1, stdout);
}

bool stdout_flushed(const char* who) {
  // ferror also catches an earlier write that failed, which a flush with nothing left to write
  // would not report.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%s: cannot write the output: %s\n", who, std::strerror(errno));
  return false;
}

void fatal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fflush(stderr);
  std::fflush(stdout);
  // _Exit runs no exit handlers or static destructors and need not flush streams, hence the
  // flushes before it.
  std::_Exit(1);
}

void* my_malloc(std::size_t size) {
  // malloc(0) may return null, which would pass for exhausted memory.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) fatal_error("my_malloc(): malloc(): %s\n", std::strerror(errno));
  return block;
}

void memory_release(void* block) { std::free(block); }
