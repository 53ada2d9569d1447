// SPDX-License-Identifier: GPL-3.0-or-later
// Which table files the probing libraries are given: those that passed their checks at
// load (and, for Syzygy, the trial in a child process), the first of each name in the
// order of the directories. A file that fails is left out alone; every other table is
// still used.
#pragma once

#include <string>
#include <vector>

#include "table_directory.h"

struct table_selection {
  // What to hand the probing libraries: the scanned directories when no file was left
  // out, else the one directory of links to the files kept.
  std::vector<std::string> gaviota_directories;
  std::vector<std::string> syzygy_directories;
  int gaviota_count = 0;  // files kept
  int syzygy_count = 0;
  std::string links;  // the directory of links in use (empty: none); the caller removes it
  // "<path>: <reason>" for each file left out, in the order they were found out.
  std::vector<std::string> left_out;
  // Set when the files kept could not be handed over alone (no directory of links):
  // then nothing is kept.
  std::string fault;
};

table_selection table_selection_make(const table_directory_scan& scan);
