// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table: sizing, clearing, generations, probe and the two stores.
#include "search/tt.h"

#include <sys/mman.h>

#include <cstdint>

#include "core/option_values.h"
#include "core/output.h"
#include "core/values.h"

transposition_table tt_table;

namespace {

void age_table_rebuild(transposition_table& table) {
  for (int g = 0; g < 16; ++g) table.age_of[g] = (table.generation - g) & 15;
}

// Entries of a cluster whose generation is not the current one count as fresh
// once they are written. The storing thread alone writes its counter, so a relaxed
// load and store lose nothing.
void fresh_count_bump(transposition_table& table, int thread) {
  std::atomic<uint32_t>& count = table.fresh_count[thread].count;
  count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Only while no search runs.
void fresh_count_reset(transposition_table& table) {
  for (tt_fresh_counter& counter : table.fresh_count) counter.count.store(0, std::memory_order_relaxed);
}

// The victim of a store: oldest generation first, then shallowest depth, then the
// weaker bound; the earlier entry wins a tie.
tt_entry* replacement_victim(const transposition_table& table, tt_entry* cluster, const uint64_t* data) {
  int best_score = -(1 << 30);
  int victim = 0;
  for (int i = 0; i < tt_cluster_size; ++i) {
    const int score =
        (table.age_of[tt_data_generation(data[i])] * 256 - tt_data_depth(data[i])) * 4 - tt_data_bound(data[i]);
    if (score > best_score) {
      best_score = score;
      victim = i;
    }
  }
  return cluster + victim;
}

// The entry of the key's cluster that holds the key, or nullptr; the data words read on the way
// are left in data (all four when the key is not there, for the replacement). An entry of an
// older search that is found counts as refreshed.
inline tt_entry* cluster_find(transposition_table& table, tt_entry* cluster, uint64_t key, uint64_t* data,
                              int thread) {
  for (int i = 0; i < tt_cluster_size; ++i) {
    data[i] = tt_load(cluster[i].data);
    if (tt_load(cluster[i].key) != key) continue;
    if (tt_data_generation(data[i]) != table.generation) fresh_count_bump(table, thread);
    return cluster + i;
  }
  return nullptr;
}

// Writes key and data into the victim of a cluster that does not hold the key.
inline void cluster_replace(transposition_table& table, tt_entry* cluster, const uint64_t* data, uint64_t key,
                            uint64_t value, int thread) {
  tt_entry* victim = replacement_victim(table, cluster, data);
  if (tt_data_generation(data[victim - cluster]) != table.generation) fresh_count_bump(table, thread);
  tt_put(victim->key, key);
  tt_put(victim->data, value);
}

}  // namespace

uint32_t tt_index_mask_for(int megabytes) {
  if (megabytes < 4) megabytes = 16;
  if (megabytes > 1024) megabytes = 1024;
  const uint64_t bytes = uint64_t(megabytes) << 20;
  uint64_t power = 1;
  while (power <= bytes) power *= 2;  // smallest power of two above the size
  return uint32_t(power / 32 - 1);
}

void tt_alloc_megabytes(transposition_table& table, int megabytes) {
  table.index_mask = tt_index_mask_for(megabytes);
  // Three spare entries let the cluster of the last index stay inside the array.
  table.entry_count = table.index_mask + 1 + 3;
  // The entries start on a large-page boundary: every probe lands somewhere random in
  // the table, and with small pages most of them would also miss the address cache.
  const std::size_t bytes = std::size_t(table.entry_count) * sizeof(tt_entry);
  table.block = my_malloc(bytes + tt_page_bytes);
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(table.block);
  const std::uintptr_t aligned = (address + tt_page_bytes - 1) & ~std::uintptr_t(tt_page_bytes - 1);
  table.entries = static_cast<tt_entry*>(static_cast<void*>(static_cast<char*>(table.block) + (aligned - address)));
#ifdef MADV_HUGEPAGE
  // Only a hint, asked before the clear first touches the pages; without large pages
  // the table works the same.
  madvise(table.entries, bytes & ~(tt_page_bytes - 1), MADV_HUGEPAGE);
#endif
  tt_clear(table);
}

void tt_alloc(transposition_table& table) { tt_alloc_megabytes(table, option_read_int("Hash")); }

void tt_free(transposition_table& table) {
  memory_release(table.block);
  table.block = nullptr;
  table.entries = nullptr;
  table.entry_count = 0;
  table.index_mask = 0;
}

void tt_clear(transposition_table& table) {
  table.generation = 0;
  age_table_rebuild(table);
  fresh_count_reset(table);
  const uint64_t empty = tt_pack(0, tt_depth_empty, 0, bound_none, 0);
  for (uint32_t i = 0; i < table.entry_count; ++i) {
    tt_put(table.entries[i].key, 0);
    tt_put(table.entries[i].data, empty);
  }
}

void tt_new_search(transposition_table& table) {
  table.generation = (table.generation + 1) & 15;
  age_table_rebuild(table);
  fresh_count_reset(table);
}

void tt_init_empty() {
  tt_table.entries = nullptr;
  tt_table.block = nullptr;
  tt_table.entry_count = 0;
  tt_table.index_mask = 0;
  tt_table.generation = 0;
  age_table_rebuild(tt_table);
  fresh_count_reset(tt_table);
}

void tt_alloc() { tt_alloc(tt_table); }
void tt_free() { tt_free(tt_table); }
void tt_clear() {
  if (tt_table.entries != nullptr) tt_clear(tt_table);
}

void tt_store(uint64_t key, move m, int depth, int bound, int table_value, int thread) {
  transposition_table& table = tt_table;
  tt_entry* cluster = tt_cluster_of(table, key);
  const int generation = table.generation;
  uint64_t data[tt_cluster_size];
  tt_entry* entry = cluster_find(table, cluster, key, data, thread);
  if (entry == nullptr) {
    cluster_replace(table, cluster, data, key, tt_pack(m, depth, generation, bound, table_value), thread);
    return;
  }
  const uint64_t old = data[entry - cluster];
  if (tt_data_depth(old) <= depth) {
    const move kept = m != 0 ? m : tt_data_move(old);
    tt_put(entry->data, tt_pack(kept, depth, generation, bound, table_value));
  } else {
    // Searched deeper before: keep that result, fill in a missing move.
    const move kept = tt_data_move(old) != 0 ? tt_data_move(old) : m;
    tt_put(entry->data, tt_pack(kept, tt_data_depth(old), generation, tt_data_bound(old), tt_data_value(old)));
  }
}

void tt_store_move(uint64_t key, move m, int thread) {
  transposition_table& table = tt_table;
  tt_entry* cluster = tt_cluster_of(table, key);
  const int generation = table.generation;
  const uint64_t move_only = tt_pack(m, tt_depth_move_only, generation, bound_none, -value_mate);
  uint64_t data[tt_cluster_size];
  tt_entry* entry = cluster_find(table, cluster, key, data, thread);
  if (entry == nullptr) {
    cluster_replace(table, cluster, data, key, move_only, thread);
    return;
  }
  const uint64_t old = data[entry - cluster];
  if (tt_data_depth(old) > tt_depth_move_only) {
    const move kept = tt_data_move(old) != 0 ? tt_data_move(old) : m;
    tt_put(entry->data, tt_pack(kept, tt_data_depth(old), generation, tt_data_bound(old), tt_data_value(old)));
  } else {
    tt_put(entry->data, move_only);
  }
}

uint32_t tt_fresh_entries(const transposition_table& table) {
  uint32_t entries = 0;
  for (const tt_fresh_counter& counter : table.fresh_count) entries += counter.count.load(std::memory_order_relaxed);
  return entries;
}

double tt_fullness() {
  if (tt_table.entry_count == 0) return 0.0;
  return double(tt_fresh_entries(tt_table)) / double(tt_table.entry_count) * 1000.0;
}
