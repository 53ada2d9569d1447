// SPDX-License-Identifier: GPL-3.0-or-later
// The two output paths of the engine: protocol lines to standard output and
// fatal messages to standard error, plus the allocation wrapper that never fails quietly.
// Every module writes through them, the board's set-up included, so they stand at the
// ground floor and depend on nothing else.
#pragma once

#include <cstddef>

// Formats one protocol line (below 4096 characters) and writes it with a line feed.
void protocol_print_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output; false, with "<who>: cannot write the output: <reason>" on standard
// error, when what was written did not all reach it (a full disk, a closed pipe).
bool stdout_flushed(const char* who);

// Writes the message (which carries its own line feed) to standard error and exits with status 1.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// malloc that ends the process with "my_malloc(): malloc(): ..." instead of returning nothing.
void* my_malloc(std::size_t size);

// Returns a block obtained through my_malloc.
void memory_release(void* block);
