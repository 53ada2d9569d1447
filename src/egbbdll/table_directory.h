// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and checking the table files of a bitbase directory (Gaviota and Syzygy)
// before the probing libraries see them: they trust their files and may crash on
// broken ones.
#pragma once

#include <string>
#include <vector>

struct table_directory_scan {
  // The directory itself and those of its immediate subdirectories that hold Gaviota tables.
  std::vector<std::string> directories;
  // The compression scheme (0..4, the digit of ".gtb.cpN") most Gaviota files use.
  int scheme = 4;
  int table_count = 0;  // Gaviota files of that scheme
  // The directory itself and those of its immediate subdirectories that hold Syzygy tables.
  std::vector<std::string> syzygy_directories;
  int syzygy_count = 0;  // .rtbw and .rtbz files
  // The files that passed their checks, in the order of the directories: Gaviota files
  // of the scheme, and Syzygy files.
  std::vector<std::string> gaviota_files;
  std::vector<std::string> syzygy_files;
  // "<path>: <reason>" for each file that failed.
  std::vector<std::string> faults;
};

// Scans `directory` (a trailing separator is allowed) and checks each table found. The
// text may name several directories, one per line; their tables are read together.
table_directory_scan table_directory_read(const std::string& directory);

// The file name of a path: what follows its last '/'.
std::string table_file_name(const std::string& path);

// Whether a file is laid out as a Gaviota table: a regular file whose header names a
// block offset list that starts right after it, rises strictly and ends at the file's size,
// and that lists at least as many blocks as its ending needs (gaviota_fewest_blocks).
bool table_file_sound(const std::string& path);
