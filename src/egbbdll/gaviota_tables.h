// SPDX-License-Identifier: GPL-3.0-or-later
// Probing the Gaviota tables (distance to mate) through Debian's probing library.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "probe_position.h"

// Opens the tables of one compression scheme in these directories with a cache of
// `cache_bytes`; true when at least one table is available. Releases earlier tables first.
// `cache_short` tells that memory was short and a smaller cache is used (or, without
// memory for the smallest, no tables).
bool gaviota_load(const std::vector<std::string>& directories, int scheme, std::size_t cache_bytes,
                  bool& cache_short);
void gaviota_release();

// The position's score for the side to move (see table_scores.h); false when no table has it.
bool gaviota_probe(const probe_position& pos, int& score);
