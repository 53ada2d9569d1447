// SPDX-License-Identifier: GPL-3.0-or-later
// The search threads share the transposition table without locks: concurrent stores
// and probes of the same clusters, two whole searches over one table, and the count of
// fresh entries that many threads keep at once must be free of data races (run under
// ThreadSanitizer), and the count must lose no store.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "board/position.h"
#include "core/search_threads.h"
#include "eval/eval_setup.h"
#include "search/history.h"
#include "search/search_limits.h"
#include "search/search_node.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/options.h"
#include "shell/search_settings.h"
#include "shell/startup.h"

namespace {

void store_and_probe(uint64_t seed, int rounds, int thread, int* hits) {
  uint64_t x = seed;
  for (int i = 0; i < rounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Few distinct clusters so that both threads keep hitting the same entries.
    const uint64_t key = (x & 0xFFFF00000000ull) | (x & 0x3F) | 1;
    const move m = move((key >> 32) & 0x0FFF);
    if (i % 3 == 0)
      tt_store_move(key, m, thread);
    else
      tt_store(key, m, int(x >> 60) + 1, int(x >> 58) & 3, int(x & 0x7FF), thread);
    tt_probe_result r;
    if (tt_probe(key, r)) ++*hits;
  }
}

TEST(TransTableTwoThreads, ConcurrentStoresAndProbes) {
  tt_alloc_megabytes(tt_table, 4);
  tt_new_search(tt_table);
  int hits[2] = {0, 0};
  std::thread other(store_and_probe, 0x9E3779B97F4A7C15ull, 200000, 1, &hits[1]);
  store_and_probe(0xD1B54A32D192ED03ull, 200000, 0, &hits[0]);
  other.join();
  EXPECT_GT(hits[0] + hits[1], 0);
  EXPECT_LE(tt_fullness(), 1000.0);
  tt_free(tt_table);
}

// Every thread counts the entries it brings into the search in a counter of its own,
// so with many threads storing at once none of their fresh stores goes uncounted.
TEST(TransTableThreads, FreshEntriesOfManyThreadsAreAllCounted) {
  tt_alloc_megabytes(tt_table, 4);  // 65536 clusters, 262144 entries
  tt_new_search(tt_table);
  constexpr int threads = 8;
  constexpr uint32_t stores_each = 8000;
  std::atomic<int> waiting{threads};
  auto store = [&waiting](int thread) {
    // All start together, so that the stores really overlap.
    waiting.fetch_sub(1);
    while (waiting.load() > 0) std::this_thread::yield();
    for (uint32_t i = 0; i < stores_each; ++i) {
      // Each store has a cluster of its own: every first store brings one entry in.
      const uint32_t index = (uint32_t(thread) * stores_each + i) * tt_cluster_size;
      const uint64_t key = uint64_t(i + 1) << 32 | index;
      if (i % 4 == 0)
        tt_store_move(key, move(0x0101), thread);
      else
        tt_store(key, 0, 1 + int(i % 8), bound_lower, 0, thread);
      tt_store(key, 0, 10, bound_exact, 0, thread);  // already of this search: not counted again
    }
  };
  std::thread helpers[threads - 1];
  for (int t = 1; t < threads; ++t) helpers[t - 1] = std::thread(store, t);
  store(0);
  for (std::thread& helper : helpers) helper.join();
  EXPECT_EQ(tt_fresh_entries(tt_table), threads * stores_each);
  EXPECT_NEAR(tt_fullness(), threads * stores_each / 262147.0 * 1000.0, 1e-9);
  tt_free(tt_table);
}

}  // namespace

namespace {

// Iterative deepening of one thread over its own position copy, as the driver does.
int search_to_depth(int thread, int depth) {
  thread_context& context = *thread_contexts[thread];
  context.control.poll_countdown = INT_MAX;  // no periodic check: nothing stops these searches
  history_reset(context);
  context.check_floor = 1 - current_settings.check_plies;
  static uint16_t pv[max_search_threads][pv_capacity];
  int value = 0;
  for (int d = 1; d <= depth; ++d) {
    context.progress.iteration_depth = d;
    value = search_node(context.pos, -30000, 30000, d, 0, pv[thread], node_pv, false, context);
  }
  return value;
}

TEST(TransTableTwoThreads, TwoSearchesShareTheTable) {
  options_load_defaults();
  static_tables_build();
  evaluation_prepare();
  thread_records_make(2);
  search_settings_read();
  search_progress_reset();
  tt_alloc_megabytes(tt_table, 4);
  tt_new_search(tt_table);
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  board_from_fen(thread_contexts[0]->pos, fen);
  board_from_fen(thread_contexts[1]->pos, fen);
  int values[2] = {0, 0};
  std::thread helper([&values] { values[1] = search_to_depth(1, 7); });
  values[0] = search_to_depth(0, 7);
  helper.join();
  // Both threads searched the same position; neither may come back with a mate.
  EXPECT_LT(values[0] < 0 ? -values[0] : values[0], 3000);
  EXPECT_LT(values[1] < 0 ? -values[1] : values[1], 3000);
  EXPECT_GT(thread_contexts[0]->progress.nodes, 0);
  EXPECT_GT(thread_contexts[1]->progress.nodes, 0);
  tt_free(tt_table);
}

}  // namespace
