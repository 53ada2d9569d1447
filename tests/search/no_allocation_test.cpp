// SPDX-License-Identifier: GPL-3.0-or-later
// The search allocates nothing: the table, the evaluation caches and the per-thread
// records all exist before "go", so a search touches no allocator at all. The test
// program is linked with malloc, calloc and realloc wrapped, and counts every call
// (and every operator new) made while a search runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/position_command.h"
#include "support/in_process_engine.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void note_allocation() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);

void* __wrap_malloc(std::size_t size) {
  note_allocation();
  return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
  note_allocation();
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
  note_allocation();
  return __real_realloc(block, size);
}
}

// These replacements take their blocks from malloc, so free is the matching release;
// GCC cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  note_allocation();
  if (void* block = __real_malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

class NoAllocation : public ::testing::Test {
 protected:
  // The search polls standard input: give it a pipe that never has a line.
  static void SetUpTestSuite() { ASSERT_GE(kelm_test::in_process_engine_start(1), 0); }

  // Plays `position_line`, then counts the allocations of one "go" run as the
  // command loop runs it, with the engine's output sent to /dev/null.
  static long allocations_of_search(const char* position_line, const char* go_line) {
    std::string position_text = position_line;
    position_command_apply(position_text.data());
    std::string go_text = go_line;
    std::fflush(stdout);
    const int saved_stdout = dup(1);
    const int null_output = open("/dev/null", O_WRONLY);
    dup2(null_output, 1);
    allocations = 0;
    counting = true;
    command_execute(go_text.data());
    counting = false;
    std::fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);
    close(null_output);
    return allocations.load();
  }
};

TEST_F(NoAllocation, SearchesOfEveryKindAllocateNothing) {
  struct search_case {
    const char* position;
    const char* go;
  };
  const search_case cases[] = {
      {"position startpos", "go depth 7"},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "go movetime 300"},
      {"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go depth 6"},
      {"position fen 8/2P5/8/8/5k2/8/1p6/4K3 w - - 0 1", "go depth 9"},           // promotions
      {"position fen 4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "go depth 5"},             // in check
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go wtime 2000 btime 2000"},
  };
  for (const search_case& c : cases) {
    EXPECT_EQ(allocations_of_search(c.position, c.go), 0) << c.position << " / " << c.go;
  }
}

TEST_F(NoAllocation, SeveralPrincipalVariationsAllocateNothing) {
  option_store_value("MultiPV", "3");
  EXPECT_EQ(allocations_of_search("position startpos moves d2d4 g8f6 c2c4", "go depth 6"), 0);
  option_store_value("MultiPV", "1");
}

TEST_F(NoAllocation, StrengthLevelsAllocateNothing) {
  option_store_value("UCI_LimitStrength", "true");
  for (const char* elo : {"1000", "1800", "2250"}) {
    option_store_value("UCI_Elo", elo);
    EXPECT_EQ(allocations_of_search("position startpos moves e2e4 c7c5 g1f3", "go wtime 3000 btime 3000"), 0)
        << elo;
  }
  option_store_value("UCI_LimitStrength", "false");
}

// The helpers' records and tables are made with the threads, not by the searches:
// waking them, their searches and the wait for their end allocate nothing.
TEST_F(NoAllocation, SearchesWithHelpersAllocateNothing) {
  std::string threads = "setoption name Threads value 4";
  command_execute(threads.data());
  EXPECT_EQ(allocations_of_search("position startpos moves e2e4 c7c5", "go depth 7"), 0);
  EXPECT_EQ(allocations_of_search("position startpos", "go movetime 200"), 0);
  threads = "setoption name Threads value 1";
  command_execute(threads.data());
}

}  // namespace
