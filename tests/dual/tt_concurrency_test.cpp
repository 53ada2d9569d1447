// SPDX-License-Identifier: GPL-3.0-or-later
// Two search threads share the transposition table without locks: concurrent stores
// and probes of the same clusters, and two whole searches over one table, must be
// free of data races (run under ThreadSanitizer).
#include <gtest/gtest.h>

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

void store_and_probe(uint64_t seed, int rounds, int* hits) {
  uint64_t x = seed;
  for (int i = 0; i < rounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Few distinct clusters so that both threads keep hitting the same entries.
    const uint64_t key = (x & 0xFFFF00000000ull) | (x & 0x3F) | 1;
    const move m = move((key >> 32) & 0x0FFF);
    if (i % 3 == 0)
      tt_store_move(key, m);
    else
      tt_store(key, m, int(x >> 60) + 1, int(x >> 58) & 3, int(x & 0x7FF));
    tt_probe_result r;
    if (tt_probe(key, r)) ++*hits;
  }
}

TEST(TransTableTwoThreads, ConcurrentStoresAndProbes) {
  tt_alloc_megabytes(tt_table, 4);
  tt_new_search(tt_table);
  int hits[2] = {0, 0};
  std::thread other(store_and_probe, 0x9E3779B97F4A7C15ull, 200000, &hits[1]);
  store_and_probe(0xD1B54A32D192ED03ull, 200000, &hits[0]);
  other.join();
  EXPECT_GT(hits[0] + hits[1], 0);
  EXPECT_LE(tt_fullness(), 1000.0);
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
