// SPDX-License-Identifier: GPL-3.0-or-later
// Trying the Syzygy tables before the engine probes them. The probing library trusts
// its files: a table damaged inside (a 5-men file has no published checksum here)
// makes it fail an assertion or read out of bounds at the first probe of that
// ending, and the engine would die in the middle of a game. So every table is opened
// and probed once in a child process first, and what kills the child is refused.
#pragma once

#include <string>
#include <vector>

// Opens the Syzygy tables of these directories in a child process and probes each
// table of up to five men a few times, smallest endings first (so that the endings
// a capture leads to are sound before a larger one is tried). Empty when the child
// got through; else "<path>: <reason>", naming the file it was reading when it died.
std::string syzygy_trial(const std::vector<std::string>& directories);
