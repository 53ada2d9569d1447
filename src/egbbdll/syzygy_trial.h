// SPDX-License-Identifier: GPL-3.0-or-later
// Trying the Syzygy tables before the engine probes them. The probing library trusts
// its files: a table damaged inside (a 5-men file has no published checksum here)
// makes it fail an assertion or read out of bounds at the first probe of that
// ending, and the engine would die in the middle of a game. So every table is opened
// and probed once in a child process first, and what kills the child is left out.
#pragma once

#include <string>
#include <vector>

// Opens these Syzygy files in a child process and probes each table of up to five men
// a few times, smallest endings first (so that the endings a capture leads to are sound
// before a larger one is tried). A file the child dies on (or sticks on) is taken out
// of `files`, together with the distance file of a refused win/draw/loss file, and the
// rest is tried again, until the child gets through. Where the child cannot tell which
// file it died on, the files are tried again in smaller groups until it can.
// The first trial reads `directories` when given, which must hold these files and no
// others of those names; every later one reads a private directory of links.
// Returns one "<path>: <reason>" for each file taken out; when the files cannot be
// tried at all, one "<where>: <reason>" and `files` is emptied.
std::vector<std::string> syzygy_trial(std::vector<std::string>& files, const std::string& where,
                                      const std::vector<std::string>& directories);
