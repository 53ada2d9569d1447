// SPDX-License-Identifier: GPL-3.0-or-later
// A per-thread cache of finished evaluations. The search meets the same position again and
// again (transpositions, the stand pat of a quiescence node whose parent evaluated it too), and
// the evaluation of a position does not depend on the path to it, so a cached score is the
// score a fresh evaluation would give. The window-dependent lazy exit stays exact: the cache
// keeps the partial score it tests as well as the full one.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"

struct eval_cache_entry {
  uint64_t key;          // the position's hash; 0 in an unused slot
  int32_t partial;       // for the side to move: the blended score the lazy exit tests
  int16_t full;          // for the side to move: the whole evaluation, when full_known
  uint8_t lazy_allowed;  // both sides have enough pieces for the lazy exit
  uint8_t full_known;
};

constexpr int eval_cache_bits = 14;
constexpr uint32_t eval_cache_slots = uint32_t{1} << eval_cache_bits;

struct eval_cache {
  uint32_t generation;  // of the settings the entries were computed under
  eval_cache_entry entries[eval_cache_slots];
};

// Raised whenever a setting the evaluation reads changes; a thread's cache built under an older
// value is emptied by its own thread before its next lookup.
extern std::atomic<uint32_t> eval_settings_generation;

void eval_cache_invalidate();

// Empties every slot; entries are computed under the settings of the current generation.
void eval_cache_zero(eval_cache& cache);

// The thread's slot for the position, emptied first when the settings changed since it was filled.
inline eval_cache_entry& eval_cache_slot(const position& pos, eval_cache& cache) {
  const uint32_t generation = eval_settings_generation.load(std::memory_order_relaxed);
  if (cache.generation != generation) {
    for (eval_cache_entry& entry : cache.entries) entry = eval_cache_entry{};
    cache.generation = generation;
  }
  return cache.entries[pos.hash & (eval_cache_slots - 1)];
}
