// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of a search thread's material and pawn tables: a direct-mapped, always-replace table
// indexed by the low 32 bits of a 64-bit key and matched against its high 32 bits, which the
// entry keeps in key_high.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/output.h"

template <typename Entry>
struct keyed_table {
  Entry* entries;
  uint32_t size;
  uint32_t mask;
};

// Allocates the entries on the first call; every call empties them.
template <typename Entry>
void keyed_table_prepare(keyed_table<Entry>& table, uint32_t slots) {
  if (table.entries == nullptr) table.entries = static_cast<Entry*>(my_malloc(sizeof(Entry) * slots));
  table.size = slots;
  table.mask = slots - 1;
  std::memset(table.entries, 0, sizeof(Entry) * slots);
}

// The entry for the key, copied out; on a miss compute(entry) fills it and it is stored.
template <typename Entry, typename Compute>
inline void keyed_probe(Entry& entry, const keyed_table<Entry>& table, uint64_t key, Compute compute) {
  Entry& slot = table.entries[static_cast<uint32_t>(key) & table.mask];
  const auto check = static_cast<uint32_t>(key >> 32);
  if (slot.key_high == check) {
    entry = slot;
    return;
  }
  compute(entry);
  entry.key_high = check;
  slot = entry;
}
