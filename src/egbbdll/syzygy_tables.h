// SPDX-License-Identifier: GPL-3.0-or-later
// Probing the Syzygy tables (win/draw/loss in .rtbw, distance to zeroing in .rtbz)
// through Debian's probing library, fathom. Without it the library builds and these
// functions find no tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "probe_position.h"

// Opens the tables in these directories, whose files have been checked; true when at
// least one table is available. Releases earlier tables first. With `distances` off,
// wins and losses are scored from the win/draw/loss files alone (as if no .rtbz file
// were there); `cache_bytes` bounds the cache of scores that took a distance probe, and
// `cache_short` tells that memory was short and a smaller one is used.
bool syzygy_load(const std::vector<std::string>& directories, std::size_t cache_bytes, bool distances,
                 bool& cache_short);
void syzygy_release();

// The position's score for the side to move (see table_scores.h); false when no table has it.
// The engine cannot pass castling rights, an en-passant square or the fifty-move counter:
// the answer is for a position without the first two and with the counter at zero.
bool syzygy_probe(const probe_position& pos, int& score);

// Has the probing library read what it keeps of this position's ending: the win/draw/loss
// file (`distance` off) or the distance-to-zeroing one (on), answers unused. For the
// trial of the tables at load time; needs syzygy_load first.
void syzygy_touch(const probe_position& pos, bool distance);
