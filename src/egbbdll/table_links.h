// SPDX-License-Identifier: GPL-3.0-or-later
// A private directory of links to chosen table files. Both probing libraries find their
// tables by name in whole directories: to leave some files of a directory out, they are
// handed such a directory instead, holding links to the files that passed their checks.
#pragma once

#include <string>
#include <vector>

// Makes a fresh directory under /tmp holding one link per file, named as the file and
// pointing to it by its absolute path; of two files of one name the first one is linked.
// Empty when the directory cannot be made. Such directories left behind by engines that
// ended without removing theirs are removed first.
std::string table_links_make(const std::vector<std::string>& paths);

// Removes a directory made by table_links_make: its links, then itself (nothing else).
void table_links_remove(const std::string& directory);
