// SPDX-License-Identifier: GPL-3.0-or-later
// The table of positions being searched: when it is used, and what a mark tells the
// other threads.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/busy_nodes.h"

namespace {

constexpr uint64_t key_a = 0x9d39247e33776d41ULL;
// The same slot as key_a (bits 6..19 alike), another position.
constexpr uint64_t key_a_neighbour = key_a ^ (uint64_t{1} << 40);

TEST(BusyNodes, UsedFromThreeThreads) {
  const struct {
    int threads;
    bool used;
  } rows[] = {{1, false}, {2, false}, {3, true}, {8, true}, {64, true}};
  for (const auto& row : rows) {
    busy_nodes_begin(row.threads);
    EXPECT_EQ(busy_nodes_used(), row.used) << row.threads << " threads";
  }
}

TEST(BusyNodes, AMarkIsSeenByOthersOnlyUntilItsOwnerLeaves) {
  busy_nodes_begin(4);
  busy_position_enter(key_a, 2);
  EXPECT_TRUE(busy_elsewhere(key_a, 0));
  EXPECT_TRUE(busy_elsewhere(key_a, 3));
  EXPECT_FALSE(busy_elsewhere(key_a, 2)) << "a thread does not defer its own position";
  EXPECT_FALSE(busy_elsewhere(key_a_neighbour, 0)) << "another position in the same slot";

  busy_position_left(key_a, 3);  // not 3's mark: it stays
  EXPECT_TRUE(busy_elsewhere(key_a, 0));
  busy_position_left(key_a, 2);
  EXPECT_FALSE(busy_elsewhere(key_a, 0));
}

TEST(BusyNodes, TheLatestThreadInASlotOwnsIt) {
  busy_nodes_begin(4);
  busy_position_enter(key_a, 1);
  busy_position_enter(key_a_neighbour, 3);
  EXPECT_FALSE(busy_elsewhere(key_a, 0)) << "the slot now holds the other position";
  busy_position_left(key_a, 1);  // 1's mark is gone already; 3's stays
  EXPECT_TRUE(busy_elsewhere(key_a_neighbour, 0));
}

TEST(BusyNodes, ANewSearchForgetsMarksAnAbandonedSearchLeft) {
  busy_nodes_begin(4);
  busy_position_enter(key_a, 2);
  busy_nodes_begin(4);
  EXPECT_FALSE(busy_elsewhere(key_a, 0));
}

}  // namespace
