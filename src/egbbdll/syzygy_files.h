// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a Syzygy table file before the probing library maps it: the library trusts
// its files, and a truncated or altered one could crash it or give wrong answers.
#pragma once

#include <string>

// Whether a file name is that of a Syzygy table: "K...vK...", then ".rtbw" or ".rtbz".
bool syzygy_file_name(const std::string& name);

// Null when the file at `path` (named `name`) may be handed to the probing library,
// else the reason it may not. Every file starts with its kind's four magic bytes, and
// its size is 16 bytes past a multiple of 64 (the padded tables and a 16-byte trailer).
// Files of the 3- and 4-men set must also match their published size and checksum.
const char* syzygy_file_fault(const std::string& path, const std::string& name);
