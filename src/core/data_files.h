// SPDX-License-Identifier: GPL-3.0-or-later
// Where the engine finds its book and its bitbase library when a GUI starts it from
// another working directory: beside the program, then in the installed data directory.
#pragma once

#include <cstddef>

// Room for any path the engine builds.
constexpr std::size_t data_path_size = 4096;

// The program's own directory, with a trailing '/'; false when the system cannot say.
bool program_directory(char* out, std::size_t size);

// The data directories, in the order they are searched, each with a trailing '/':
// the program's directory, "../share/kelm/" beside it (an installed tree, wherever
// its prefix and staging directory put it) and the data directory fixed at build time.
// Returns how many were written (at most `capacity`).
int data_directories(char (*out)[data_path_size], int capacity);

// The file a relative name stands for: the name itself when it names a regular file in
// the working directory, else the first data directory holding it. Absolute names, and
// names found nowhere, are copied as they stand. False when the result does not fit.
bool data_file_locate(const char* name, char* out, std::size_t size);
