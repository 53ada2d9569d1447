// Finding and checking the Gaviota table files of a bitbase directory before the
// probing library sees them: it trusts its files and crashes on broken ones.
#pragma once

#include <string>
#include <vector>

struct table_directory_scan {
  // The directory itself and those of its immediate subdirectories that hold tables.
  std::vector<std::string> directories;
  // The compression scheme (0..4, the digit of ".gtb.cpN") most table files use.
  int scheme = 4;
  int table_count = 0;  // files of that scheme
  bool sound = true;    // every file of that scheme passed table_file_sound
};

// Scans `directory` (a trailing separator is allowed) and checks the tables found.
table_directory_scan table_directory_read(const std::string& directory);

// Whether a file is laid out as a table: a regular file whose header names a block
// offset list that starts right after it, rises strictly and ends at the file's size.
bool table_file_sound(const std::string& path);
