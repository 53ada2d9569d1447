// Two search threads share the transposition table without locks: concurrent stores
// and probes of the same clusters must be free of data races (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>

#include "search/tt.h"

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
