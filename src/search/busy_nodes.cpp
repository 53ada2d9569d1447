// SPDX-License-Identifier: GPL-3.0-or-later
// The table of positions being searched: one relaxed atomic word per slot, holding the
// position key with the searching thread's number in its low six bits. Two positions
// sharing a slot only cost an unneeded deferral or a missed one.
#include "search/busy_nodes.h"

#include <atomic>
#include <cstdint>

#include "core/search_threads.h"

namespace {

constexpr int busy_slot_count = 1 << 14;
constexpr uint64_t thread_bits = 63;
static_assert(max_search_threads <= thread_bits + 1);

std::atomic<uint64_t> busy_slots[busy_slot_count];
int busy_threads = 1;

std::atomic<uint64_t>& slot_of(uint64_t key) { return busy_slots[(key >> 6) & (busy_slot_count - 1)]; }
uint64_t mark_of(uint64_t key, int number) { return (key & ~thread_bits) | uint64_t(number); }

}  // namespace

void busy_nodes_begin(int threads) {
  busy_threads = threads;
  for (std::atomic<uint64_t>& slot : busy_slots) slot.store(0, std::memory_order_relaxed);
}

bool busy_nodes_used() { return busy_threads >= 3; }

void busy_position_enter(uint64_t key, int number) {
  slot_of(key).store(mark_of(key, number), std::memory_order_relaxed);
}

void busy_position_left(uint64_t key, int number) {
  std::atomic<uint64_t>& slot = slot_of(key);
  uint64_t mine = mark_of(key, number);
  // Only its own mark: another thread may have taken the slot since.
  slot.compare_exchange_strong(mine, 0, std::memory_order_relaxed);
}

bool busy_elsewhere(uint64_t key, int number) {
  const uint64_t mark = slot_of(key).load(std::memory_order_relaxed);
  return (mark & ~thread_bits) == (key & ~thread_bits) && int(mark & thread_bits) != number;
}
