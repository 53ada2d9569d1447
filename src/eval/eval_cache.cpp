// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/eval_cache.h"

// A shared counter marks settings changes: raising it empties no cache, while eval_cache_zero
// clears one and stamps it with the current count.
std::atomic<uint32_t> eval_settings_generation{0};

void eval_cache_invalidate() { eval_settings_generation.fetch_add(1, std::memory_order_relaxed); }

void eval_cache_zero(eval_cache& cache) {
  for (eval_cache_entry& entry : cache.entries) entry = eval_cache_entry{};
  cache.generation = eval_settings_generation.load(std::memory_order_relaxed);
}
