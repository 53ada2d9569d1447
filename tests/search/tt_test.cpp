// SPDX-License-Identifier: GPL-3.0-or-later
// Transposition table: sizing, value conversions, the two stores and the replacement rule.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/search_threads.h"
#include "search/tt.h"
#include "shell/options.h"

namespace {

// Keys sharing one cluster: same low word, different high word.
constexpr uint64_t cluster_key(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

class TransTable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tt_table.entries != nullptr) tt_free(tt_table);
    tt_alloc_megabytes(tt_table, 4);
  }
  void TearDown() override { tt_free(tt_table); }

  static tt_probe_result probe(uint64_t key) {
    tt_probe_result r{};
    EXPECT_TRUE(tt_probe(key, r)) << "key " << key;
    return r;
  }
  // Raw entry i of the cluster of key.
  static uint64_t data_at(uint64_t key, int i) { return tt_load(tt_cluster_of(tt_table, key)[i].data); }
  static uint64_t key_at(uint64_t key, int i) { return tt_load(tt_cluster_of(tt_table, key)[i].key); }
};

TEST(TransTableSizing, MegabytesGiveLargestPowerOfTwoOfEntries) {
  struct row {
    int megabytes;
    uint32_t mask;
  };
  const row rows[] = {
      {16, 1048575},   {4, 262143},     {100, 4194303}, {1024, 67108863},
      {3, 1048575},    {0, 1048575},    {-5, 1048575},  {5000, 67108863}, {5, 262143},
  };
  for (const row& r : rows) EXPECT_EQ(tt_index_mask_for(r.megabytes), r.mask) << r.megabytes << " MB";
}

TEST(TransTableSizing, HashOptionBelowFourGivesSixteenMegabytes) {
  options_load_defaults();
  transposition_table table;
  ASSERT_TRUE(option_store_value("Hash", "1"));
  tt_alloc(table);
  EXPECT_EQ(table.entry_count, 1048579u);
  EXPECT_EQ(table.index_mask, 1048575u);
  tt_free(table);
  EXPECT_EQ(table.entries, nullptr);
  EXPECT_EQ(table.entry_count, 0u);
  EXPECT_EQ(table.index_mask, 0u);

  ASSERT_TRUE(option_store_value("Hash", "4"));
  tt_alloc(table);
  EXPECT_EQ(table.entry_count, 262147u);
  tt_free(table);
  options_load_defaults();
}

// A cluster whose index is a multiple of four must fill exactly one cache line, the
// array starts on a large-page boundary, and the last cluster must stay inside the
// allocation (the sanitizer build checks the writes to it).
TEST(TransTableSizing, EntriesStartOnACacheLineAndALargePage) {
  for (int megabytes : {4, 5, 16}) {
    transposition_table table;
    tt_alloc_megabytes(table, megabytes);
    ASSERT_NE(table.entries, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.entries) % 64, 0u) << megabytes << " MB";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.entries) % tt_page_bytes, 0u) << megabytes << " MB";
    EXPECT_GE(static_cast<void*>(table.entries), table.block);
    tt_entry* last = tt_cluster_of(table, ~uint64_t(0)) + tt_cluster_size - 1;
    EXPECT_EQ(last, table.entries + table.entry_count - 1);
    tt_put(last->key, 1);
    EXPECT_EQ(tt_load(last->key), 1u);
    tt_free(table);
    EXPECT_EQ(table.block, nullptr);
    EXPECT_EQ(table.entries, nullptr);
  }
}

TEST(TransTableValues, ConversionsByRange) {
  struct row {
    int value, height, table;
  };
  const row rows[] = {
      {29990, 5, 29995},   {-29990, 5, -29995},  // mates move one per ply
      {5000, 3, 5120},     {-5000, 3, -5120},    // known results 40 per ply
      {3000, 7, 3000},     {-3000, 7, -3000},    {3001, 1, 3041}, {-3001, 1, -3041},
      {29744, 9, 29744},   {-29744, 9, -29744},  {29743, 0, 29743}, {150, 12, 150},
      {0, 100, 0},         {29745, 2, 29747},    {-29745, 2, -29747},
  };
  for (const row& r : rows) {
    EXPECT_EQ(tt_value_to_table(r.value, r.height), r.table) << r.value << " at " << r.height;
    EXPECT_EQ(tt_value_from_table(r.table, r.height), r.value) << r.value << " at " << r.height;
  }
  // A mate stored at height 5 and found again at height 9 is four plies further away.
  EXPECT_EQ(tt_value_from_table(tt_value_to_table(30000 - 7, 5), 9), 30000 - 11);
  EXPECT_EQ(tt_value_from_table(tt_value_to_table(-30000 + 7, 5), 9), -30000 + 11);
  EXPECT_EQ(tt_value_from_table(tt_value_to_table(5000, 3), 3), 5000);
}

TEST(TransTableValues, KnownResultsStayInsideSixteenBits) {
  // A known result near the mate range far from the root must not wrap around.
  const int stored = tt_value_to_table(29000, 200);
  EXPECT_LE(stored, 29743);
  EXPECT_GT(stored, 3000);
  EXPECT_GE(tt_value_to_table(-29000, 200), -29743);
}

TEST_F(TransTable, ClearedTableMissesAndIsEmpty) {
  tt_store(cluster_key(77, 1), 0x0123, 5, bound_exact, 40, 0);
  tt_clear(tt_table);
  tt_probe_result r{1, 1, 1, 1};
  EXPECT_FALSE(tt_probe(cluster_key(77, 1), r));
  EXPECT_EQ(r.best, 0);
  EXPECT_EQ(r.depth, 0);
  EXPECT_EQ(r.bound, 0);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(tt_fullness(), 0.0);
  EXPECT_EQ(tt_data_depth(data_at(12345, 0)), tt_depth_empty);
}

TEST_F(TransTable, StoreThenProbeReturnsTheEntry) {
  tt_store(cluster_key(9, 3), 0x0A1C, 7, bound_lower, -1234, 0);
  const tt_probe_result r = probe(cluster_key(9, 3));
  EXPECT_EQ(r.best, 0x0A1C);
  EXPECT_EQ(r.depth, 7);
  EXPECT_EQ(r.bound, bound_lower);
  EXPECT_EQ(r.value, -1234);
  EXPECT_EQ(tt_data_generation(data_at(cluster_key(9, 3), 0)), 0);
}

TEST_F(TransTable, SameKeyStoresFollowTheDepthRule) {
  const uint64_t key = cluster_key(500, 8);
  struct step {
    move m;
    int depth, bound, value;
    move want_move;
    int want_depth, want_bound, want_value;
  };
  const step steps[] = {
      {0x0101, 6, bound_exact, 50, 0x0101, 6, bound_exact, 50},
      // Shallower: keep depth, bound and value; the entry has a move, so keep it too.
      {0x0202, 3, bound_upper, -70, 0x0101, 6, bound_exact, 50},
      // Deeper with move 0: new result, old move kept.
      {0, 8, bound_lower, 90, 0x0101, 8, bound_lower, 90},
      // Equal depth with a move: everything new.
      {0x0303, 8, bound_upper, 10, 0x0303, 8, bound_upper, 10},
  };
  for (const step& s : steps) {
    tt_store(key, s.m, s.depth, s.bound, s.value, 0);
    const tt_probe_result r = probe(key);
    EXPECT_EQ(r.best, s.want_move);
    EXPECT_EQ(r.depth, s.want_depth);
    EXPECT_EQ(r.bound, s.want_bound);
    EXPECT_EQ(r.value, s.want_value);
  }
}

TEST_F(TransTable, ShallowStoreFillsMissingMoveAndRefreshesGeneration) {
  const uint64_t key = cluster_key(600, 1);
  tt_store(key, 0, 9, bound_upper, -20, 0);
  tt_new_search(tt_table);
  tt_store(key, 0x0444, 2, bound_exact, 300, 0);
  const tt_probe_result r = probe(key);
  EXPECT_EQ(r.best, 0x0444);
  EXPECT_EQ(r.depth, 9);
  EXPECT_EQ(r.bound, bound_upper);
  EXPECT_EQ(r.value, -20);
  EXPECT_EQ(tt_data_generation(data_at(key, 0)), 1);
  EXPECT_EQ(tt_fresh_entries(tt_table), 1u);  // brought into the new generation
}

TEST_F(TransTable, MoveOnlyStoreNeverWeakensASearchedEntry) {
  const uint64_t key = cluster_key(700, 2);
  tt_store(key, 0, 4, bound_lower, 321, 0);
  tt_store_move(key, 0x0555, 0);
  tt_probe_result r = probe(key);
  EXPECT_EQ(r.best, 0x0555);  // filled in, the entry had none
  EXPECT_EQ(r.depth, 4);
  EXPECT_EQ(r.bound, bound_lower);
  EXPECT_EQ(r.value, 321);
  tt_store_move(key, 0x0666, 0);
  r = probe(key);
  EXPECT_EQ(r.best, 0x0555);  // an existing move stays

  const uint64_t fresh = cluster_key(701, 2);
  tt_store_move(fresh, 0x0777, 0);
  r = probe(fresh);
  EXPECT_EQ(r.best, 0x0777);
  EXPECT_EQ(r.depth, tt_depth_move_only);
  EXPECT_EQ(r.bound, bound_none);
  EXPECT_EQ(r.value, -30000);
  tt_store_move(fresh, 0x0888, 0);  // over a move-only entry: replaced
  EXPECT_EQ(probe(fresh).best, 0x0888);
}

TEST_F(TransTable, VictimIsShallowestThenWeakestBoundThenFirst) {
  struct entry {
    int depth, bound;
  };
  struct row {
    entry cluster[4];
    int victim;
  };
  const row rows[] = {
      {{{5, 3}, {2, 3}, {7, 3}, {3, 3}}, 1},  // smallest depth
      {{{4, 3}, {4, 2}, {4, 1}, {4, 2}}, 2},  // upper bound before lower before exact
      {{{4, 2}, {4, 3}, {4, 2}, {6, 1}}, 0},  // tie: the first of the cluster
      {{{4, 3}, {4, 3}, {4, 3}, {4, 3}}, 0},
  };
  uint32_t low = 1000;
  for (const row& r : rows) {
    low += 16;
    for (int i = 0; i < 4; ++i)
      tt_store(cluster_key(low, 10 + i), move(0x100 + i), r.cluster[i].depth, r.cluster[i].bound, i, 0);
    tt_store(cluster_key(low, 99), 0x0999, 1, bound_exact, 5, 0);
    EXPECT_EQ(key_at(cluster_key(low, 0), r.victim), cluster_key(low, 99)) << "row at " << low;
    for (int i = 0; i < 4; ++i) {
      tt_probe_result hit;
      EXPECT_EQ(tt_probe(cluster_key(low, 10 + i), hit), i != r.victim);
    }
  }
}

TEST_F(TransTable, EmptyAndOlderEntriesGoFirst) {
  const uint32_t low = 4000;
  // A deep entry from an older search loses to shallow entries of the current one.
  tt_store(cluster_key(low, 1), 0x0111, 20, bound_exact, 0, 0);
  tt_new_search(tt_table);
  tt_store(cluster_key(low, 2), 0x0222, 1, bound_upper, 0, 0);  // takes an empty slot
  tt_store(cluster_key(low, 3), 0x0333, 1, bound_upper, 0, 0);
  tt_store(cluster_key(low, 4), 0x0444, 1, bound_upper, 0, 0);
  EXPECT_EQ(key_at(cluster_key(low, 0), 1), cluster_key(low, 2));
  tt_store(cluster_key(low, 5), 0x0555, 1, bound_upper, 0, 0);
  tt_probe_result hit;
  EXPECT_FALSE(tt_probe(cluster_key(low, 1), hit));
  EXPECT_TRUE(tt_probe(cluster_key(low, 5), hit));
  // Move-only entries of the current generation go before searched ones.
  tt_store_move(cluster_key(low + 8, 1), 0x0101, 0);
  tt_store(cluster_key(low + 8, 2), 0x0202, 1, bound_upper, 0, 0);
  tt_store(cluster_key(low + 8, 3), 0x0303, 1, bound_upper, 0, 0);
  tt_store(cluster_key(low + 8, 4), 0x0404, 1, bound_upper, 0, 0);
  tt_store(cluster_key(low + 8, 5), 0x0505, 1, bound_upper, 0, 0);
  EXPECT_FALSE(tt_probe(cluster_key(low + 8, 1), hit));
}

TEST_F(TransTable, GenerationWrapsAfterSixteenSearches) {
  const uint64_t key = cluster_key(5000, 1);
  tt_store(key, 0x0123, 3, bound_exact, 1, 0);
  for (int i = 0; i < 15; ++i) tt_new_search(tt_table);
  EXPECT_EQ(tt_table.generation, 15);
  EXPECT_EQ(tt_table.age_of[0], 15);  // the oldest an entry can look
  tt_new_search(tt_table);
  EXPECT_EQ(tt_table.generation, 0);
  EXPECT_EQ(tt_table.age_of[0], 0);  // current again
  tt_store(key, 0x0123, 3, bound_exact, 1, 0);
  EXPECT_EQ(tt_fresh_entries(tt_table), 0u);
}

TEST_F(TransTable, FullnessCountsEntriesOfThisSearch) {
  // Cleared entries carry generation 0, so storing into them right after a clear
  // brings nothing into a new generation; every "go" starts a new one first.
  tt_store(cluster_key(40000, 1), 0, 1, bound_upper, 0, 0);
  EXPECT_EQ(tt_fullness(), 0.0);
  tt_new_search(tt_table);
  for (uint32_t i = 0; i < 262; ++i) tt_store(cluster_key(i * 4, 1), 0, 1, bound_upper, 0, 0);
  EXPECT_NEAR(tt_fullness(), 262.0 / 262147.0 * 1000.0, 1e-9);
  tt_new_search(tt_table);
  EXPECT_EQ(tt_fullness(), 0.0);
  tt_store(cluster_key(0, 1), 0, 2, bound_upper, 0, 0);  // refreshed: counts again
  tt_store(cluster_key(0, 1), 0, 3, bound_upper, 0, 0);  // already current: does not
  EXPECT_EQ(tt_fresh_entries(tt_table), 1u);
}

TEST_F(TransTable, FreshEntriesOfEveryThreadAddUpAndAreResetTogether) {
  // Each thread counts into its own counter; the figure is the sum, and a new search
  // or a clear empties every counter, not only the main thread's.
  void (*const resets[])(transposition_table&) = {tt_new_search, tt_clear};
  const int threads[] = {0, 1, 7, max_search_threads - 1};
  for (auto reset : resets) {
    tt_new_search(tt_table);
    for (int i = 0; i < 4; ++i) tt_store(cluster_key(4 * i, 1), 0, 1, bound_upper, 0, threads[i]);
    tt_store_move(cluster_key(100, 1), 0x0101, max_search_threads - 1);
    EXPECT_EQ(tt_fresh_entries(tt_table), 5u);
    EXPECT_EQ(tt_table.fresh_count[max_search_threads - 1].count.load(), 2u);
    EXPECT_NEAR(tt_fullness(), 5.0 / 262147.0 * 1000.0, 1e-9);
    reset(tt_table);
    EXPECT_EQ(tt_fresh_entries(tt_table), 0u);
    EXPECT_EQ(tt_fullness(), 0.0);
  }
}

}  // namespace
