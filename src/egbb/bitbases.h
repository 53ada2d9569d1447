// SPDX-License-Identifier: GPL-3.0-or-later
// The endgame bitbase library "egbbdll", loaded at run time from a directory, and the
// probe that scores positions of at most five men (kings included) through it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct position;

// The library's file name, appended to the directory text as it stands.
inline constexpr char bitbase_library_name[] = "egbbdll.so";
// Room for the directory text plus the file name and its terminating zero.
constexpr int bitbase_path_size = 256;
// The library's answer when it does not know the position.
constexpr int32_t bitbase_no_answer = 99999;

// True while the last load succeeded; the search probes only then. Written by the main
// thread while no search runs, read by the search threads.
extern std::atomic<bool> bitbases_available;

// Unloads the current library, loads `directory` + "egbbdll.so", resolves both exports and
// hands the library the directory and the cache size. False when the path does not fit,
// the library does not load or lacks an export; then no library stays loaded.
bool bitbases_load(const char* directory, int32_t cache_bytes);
// The same with the library taken from `library_directory` and the tables from
// `table_directories` (the text handed to the library: one directory, or several
// joined by line feeds).
bool bitbases_load_tables(const char* library_directory, const char* table_directories, int32_t cache_bytes);
// Writes `directory` + "egbbdll.so" (anchored to the working directory when it has no
// separator) and tells whether a regular file is there; false also when it does not fit.
bool bitbase_library_path(const char* directory, char* out, std::size_t size);

// Asks the library for the position's value for the side to move. True with the score when it
// knows the position; false with score 99999 when it does not, when no library is loaded or
// when the position has more than three men besides the kings. The search threads probe
// one at a time, the main thread (`main_thread`) before any waiting helper.
bool bitbases_probe(const position& pos, int32_t& score, bool main_thread = true);
