// SPDX-License-Identifier: GPL-3.0-or-later
// The transposition table: one process-wide array of 16-byte entries, looked up
// in clusters of four, aged by a per-search generation so that a new search reuses
// old entries without clearing the table. Every search thread shares it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/geometry.h"
#include "core/search_threads.h"
#include "core/values.h"

// One entry. The two words are only ever read and written through the relaxed
// atomic helpers below, so concurrent access from any number of threads is race-free;
// a torn entry (key of one store, data of another) costs quality, never correctness,
// because every table move is tested for legality before it is played.
//
// data word, low bits first (the 16-byte layout on a little-endian machine):
//   bits  0..15 move, 16..23 depth (signed), 24..31 generation << 4 | bound,
//   bits 32..47 value (signed, table form), 48..63 spare (zero)
struct tt_entry {
  uint64_t key;   // full position key, 0 in an empty entry
  uint64_t data;
};
static_assert(sizeof(tt_entry) == 16);

// Bound kinds in the low two bits of the generation byte.
enum tt_bound : int {
  bound_none = 0,   // empty or move-only entry
  bound_upper = 1,  // true value at most the stored value
  bound_lower = 2,  // true value at least the stored value
  bound_exact = 3,
};

constexpr int tt_depth_empty = -128;
constexpr int tt_depth_move_only = -127;
constexpr int tt_cluster_size = 4;
constexpr std::size_t tt_line_bytes = 64;

// Entries one search thread has brought into the current generation. Only that thread
// writes its counter, so no store is lost, and each counter has a cache line of its
// own: the threads bump theirs at every fresh store.
struct alignas(tt_line_bytes) tt_fresh_counter {
  std::atomic<uint32_t> count{0};
};

struct transposition_table {
  tt_entry* entries = nullptr;  // starts on a cache-line boundary inside `block`
  void* block = nullptr;        // the allocation, released by tt_free
  uint32_t entry_count = 0;     // power of two plus three
  uint32_t index_mask = 0;      // power of two minus one
  int generation = 0;           // 0..15; written only while no search runs
  int age_of[16] = {};          // (generation - g) mod 16
  // Entries brought into this generation, by the number of the thread that stored
  // them; apart from the fields above, which are read at every probe and store.
  tt_fresh_counter fresh_count[max_search_threads];
};

// The table of the process.
extern transposition_table tt_table;

// What a probe returns; all zero on a miss.
struct tt_probe_result {
  move best;
  int depth;
  int bound;
  int value;  // table form: convert with tt_value_from_table
};

// Entry-index mask of a table of that many megabytes: the largest power of two of
// 16-byte entries that fits, minus one (below 4 MB means 16, above 1024 means 1024).
uint32_t tt_index_mask_for(int megabytes);

// Sizes the table from the "Hash" option (below 4 means 16 MB, above 1024 is 1024),
// allocates it and clears it.
void tt_alloc(transposition_table& table);
void tt_alloc_megabytes(transposition_table& table, int megabytes);
void tt_free(transposition_table& table);
void tt_clear(transposition_table& table);
void tt_new_search(transposition_table& table);

// The process's table as the shell sees it: empty at start-up, allocated by the
// one-time initialisation, replaced when "Hash" changes, cleared by "ucinewgame".
void tt_init_empty();
void tt_alloc();
void tt_free();
void tt_clear();

// Looks the key up in its cluster; changes nothing in the table (defined below).
inline bool tt_probe(uint64_t key, tt_probe_result& out);
// Stores a searched node (depth at least 1) by the replacement rule; `thread` is the
// number of the storing search thread, whose counter a fresh entry bumps.
void tt_store(uint64_t key, move m, int depth, int bound, int table_value, int thread);
// Stores a move-only entry (principal-variation walk).
void tt_store_move(uint64_t key, move m, int thread);
// Entries stored or refreshed in the current generation, all threads together: exact
// once the threads have stopped, a recent count while they search.
uint32_t tt_fresh_entries(const transposition_table& table);
// Per mille of entries stored or refreshed in the current generation.
double tt_fullness();

// The key's cluster, named by its first entry: the four consecutive entries starting at
// (key & index_mask). A key is looked for in its cluster only.
inline tt_entry* tt_cluster_of(const transposition_table& table, uint64_t key) {
  return table.entries + (uint32_t(key) & table.index_mask);
}

// The entry array starts on a boundary of this many bytes (a large page of x86-64).
constexpr std::size_t tt_page_bytes = std::size_t(2) << 20;

// Starts loading the key's cluster into the cache ahead of its probe. The entries
// start on a line boundary, so a cluster whose index is a multiple of four fills one
// line and any other the line after it too.
inline void tt_prefetch(uint64_t key) {
  const tt_entry* first = tt_cluster_of(tt_table, key);
  __builtin_prefetch(first);
  if ((uint32_t(key) & (tt_cluster_size - 1)) != 0) __builtin_prefetch(first + tt_cluster_size - 1);
}

// Search values are relative to the root, table values relative to the node:
// mate scores move by one per ply, known results by 40 per ply.
constexpr int tt_value_to_table(int value, int height) {
  if (value < -value_mate_threshold) return value - height;
  if (value > value_mate_threshold) return value + height;
  // Known results; kept below the mate range so that they fit the 16-bit field.
  if (value < -value_known_threshold && value > -value_mate_threshold) {
    const int v = value - value_known_ply_step * height;
    return v > -(value_mate_threshold - 1) ? v : -(value_mate_threshold - 1);
  }
  if (value > value_known_threshold && value < value_mate_threshold) {
    const int v = value + value_known_ply_step * height;
    return v < value_mate_threshold - 1 ? v : value_mate_threshold - 1;
  }
  return value;
}

constexpr int tt_value_from_table(int value, int height) {
  if (value < -value_mate_threshold) return value + height;
  if (value > value_mate_threshold) return value - height;
  if (value < -value_known_threshold && value > -value_mate_threshold) return value + value_known_ply_step * height;
  if (value > value_known_threshold && value < value_mate_threshold) return value - value_known_ply_step * height;
  return value;
}

// Packing of the data word.
constexpr uint64_t tt_pack(int m, int depth, int generation, int bound, int value) {
  return uint64_t(uint16_t(m)) | uint64_t(uint8_t(int8_t(depth))) << 16 |
         uint64_t(uint8_t(generation << 4 | bound)) << 24 | uint64_t(uint16_t(int16_t(value))) << 32;
}
constexpr move tt_data_move(uint64_t data) { return move(data & 0xFFFF); }
constexpr int tt_data_depth(uint64_t data) { return int(int8_t(uint8_t(data >> 16))); }
constexpr int tt_data_generation(uint64_t data) { return int((data >> 28) & 15); }
constexpr int tt_data_bound(uint64_t data) { return int((data >> 24) & 3); }
constexpr int tt_data_value(uint64_t data) { return int(int16_t(uint16_t(data >> 32))); }

// Relaxed atomic access to the words of an entry.
inline uint64_t tt_load(const uint64_t& word) {
  return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(word)).load(std::memory_order_relaxed);
}
inline void tt_put(uint64_t& word, uint64_t value) {
  std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

// Inline: the main search probes at every node, and the probe is a handful of loads.
inline bool tt_probe(uint64_t key, tt_probe_result& out) {
  const tt_entry* cluster = tt_cluster_of(tt_table, key);
  for (int i = 0; i < tt_cluster_size; ++i) {
    if (tt_load(cluster[i].key) == key) {
      const uint64_t data = tt_load(cluster[i].data);
      out.best = tt_data_move(data);
      out.depth = tt_data_depth(data);
      out.bound = tt_data_bound(data);
      out.value = tt_data_value(data);
      return true;
    }
  }
  out = tt_probe_result{0, 0, 0, 0};
  return false;
}
