// SPDX-License-Identifier: GPL-3.0-or-later
#include "distance_cache.h"

#include <sys/mman.h>

#include <utility>

namespace {

// Word layout: bit 63 set in every full entry; side bit 62; kings in bits 50..61; the
// men, ordered, 10 bits each (square and piece code) in bits 20..49; the score,
// offset to stay positive, in bits 0..19.
constexpr int score_bits = 20;
constexpr uint64_t score_mask = (uint64_t{1} << score_bits) - 1;
constexpr int score_offset = 1 << (score_bits - 1);
constexpr std::size_t smallest_entries = 1 << 13;

std::size_t slot_of(const distance_cache& cache, uint64_t key) {
  // Every bit of the key (kings and side too) reaches the low bits.
  uint64_t mixed = key ^ (key >> 31);
  mixed *= 0x9E3779B97F4A7C15ULL;
  mixed ^= mixed >> 29;
  return static_cast<std::size_t>(mixed) & (cache.count - 1);
}

}  // namespace

std::size_t distance_cache_reset(distance_cache& cache, std::size_t bytes) {
  std::size_t entries = smallest_entries;
  while (entries * 2 * sizeof(uint64_t) <= bytes) entries *= 2;
  // The old entries go first, so that they do not stand in the way of the new ones.
  distance_cache_release(cache);
  // Anonymous pages read as zero, and each is only taken when first written: the
  // cache is empty without a pass over it.
  for (; entries >= smallest_entries; entries /= 2) {
    void* block = mmap(nullptr, entries * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) continue;  // memory is short: half as many entries
    cache.entries = static_cast<uint64_t*>(block);
    cache.count = entries;
    return entries * sizeof(uint64_t);
  }
  return 0;
}

void distance_cache_release(distance_cache& cache) {
  if (cache.entries != nullptr) munmap(cache.entries, cache.count * sizeof(uint64_t));
  cache.entries = nullptr;
  cache.count = 0;
}

uint64_t distance_cache_key(const probe_position& pos) {
  uint64_t men[3] = {0, 0, 0};
  for (int i = 0; i < pos.count; ++i) {
    const uint64_t code = static_cast<uint64_t>(pos.kind[i] + 1 + pos.colour[i] * 5);  // 1..10
    men[i] = code << 6 | static_cast<uint64_t>(pos.square[i]);
  }
  for (int i = 1; i < pos.count; ++i) {
    for (int j = i; j > 0 && men[j - 1] > men[j]; --j) std::swap(men[j - 1], men[j]);
  }
  uint64_t key = uint64_t{1} << 63 | static_cast<uint64_t>(pos.side) << 62 |
                 static_cast<uint64_t>(pos.king[0]) << 56 | static_cast<uint64_t>(pos.king[1]) << 50;
  for (int i = 0; i < 3; ++i) key |= men[i] << (20 + 10 * i);
  return key;
}

bool distance_cache_find(const distance_cache& cache, uint64_t key, int& score) {
  if (cache.count == 0) return false;
  const std::size_t slot = slot_of(cache, key);
  for (const std::size_t at : {slot, slot ^ 1}) {
    const uint64_t entry = cache.entries[at];
    if ((entry & ~score_mask) == key) {
      score = static_cast<int>(entry & score_mask) - score_offset;
      return true;
    }
  }
  return false;
}

// A position may sit in its slot or the slot's neighbour: an empty first slot is taken,
// else the neighbour is overwritten, so the first slot keeps its older entry.
void distance_cache_store(distance_cache& cache, uint64_t key, int score) {
  if (cache.count == 0) return;
  const std::size_t slot = slot_of(cache, key);
  const std::size_t at = cache.entries[slot] == 0 ? slot : slot ^ 1;
  cache.entries[at] = key | static_cast<uint64_t>(score + score_offset);
}
