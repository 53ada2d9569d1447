// SPDX-License-Identifier: GPL-3.0-or-later
// A cache of Syzygy scores that needed the distance to zeroing: that probe plays
// through every legal move and costs about a hundred win/draw/loss probes, and the
// search asks about the same positions again and again. Each entry holds the whole
// position and its score in one 64-bit word, so a hit is always exact.
#pragma once

#include <cstddef>
#include <cstdint>

#include "probe_position.h"

struct distance_cache;
// Gives the memory back; the cache then has no entries.
void distance_cache_release(distance_cache& cache);

struct distance_cache {
  uint64_t* entries = nullptr;  // 0 marks an empty entry
  std::size_t count = 0;        // a power of two, or 0 without entries

  distance_cache() = default;
  distance_cache(const distance_cache&) = delete;
  distance_cache& operator=(const distance_cache&) = delete;
  // The library may be unloaded and loaded again many times in one engine's life.
  ~distance_cache() { distance_cache_release(*this); }
};

// Sizes the cache to at most `bytes` (at least 64 KB) and empties it. Its memory comes
// from the system already zeroed and is not touched here: a large cache costs nothing
// until the search fills it. Where memory is short it takes the largest half, quarter,
// ... that can be had, down to 64 KB, and else stays without entries (it then finds and
// keeps nothing). Returns its size in bytes.
std::size_t distance_cache_reset(distance_cache& cache, std::size_t bytes);

// The position's cache word without the score: nonzero, and equal for equal positions
// whatever the order of the men.
uint64_t distance_cache_key(const probe_position& pos);

bool distance_cache_find(const distance_cache& cache, uint64_t key, int& score);
void distance_cache_store(distance_cache& cache, uint64_t key, int score);
