// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_bench bench [depth [threads [lines]]]: the engine's bench (shell/bench_command.cpp)
// with any number of threads and of principal variations ("MultiPV"), ending with the
// signature line "nodes <n>" and the speed line "nps <n>" that the developer scripts
// read, then the main thread's total time and the wait for the helpers.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "bench/modes.h"
#include "core/output.h"
#include "core/search_threads.h"
#include "search/thread_records.h"
#include "shell/bench_command.h"

namespace {

// Reads argument `index` as a count 1..highest into `count`, which keeps its default
// when the argument is absent; false with a message on standard error when it is bad.
bool count_read(int argc, char** argv, int index, int highest, const char* what, int& count) {
  if (argc <= index) return true;
  char* end = nullptr;
  const long value = std::strtol(argv[index], &end, 10);
  if (end == argv[index] || *end != '\0' || value < 1 || value > highest) {
    std::fprintf(stderr, "bench: bad %s '%s'\n", what, argv[index]);
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

}  // namespace

int bench_search_main(int argc, char** argv) {
  int depth = bench_default_depth;
  if (!bench_depth_read(argc, argv, depth)) return 2;
  int threads = 1;
  int lines = 1;
  if (!count_read(argc, argv, 1, max_search_threads, "thread count", threads)) return 2;
  if (!count_read(argc, argv, 2, max_multipv_lines, "line count", lines)) return 2;
  bench_totals totals{};
  if (!bench_run(depth, threads, lines, totals)) return 1;
  std::printf("nodes %" PRId64 "\n", totals.nodes);
  std::printf("nps %.0f\n", totals.nps);
  std::printf("seconds %.3f\n", totals.seconds);
  std::printf("wait beyond the main thread ms median %.1f longest %.1f\n", totals.wait_median_ms,
              totals.wait_longest_ms);
  return stdout_flushed("bench") ? 0 : 1;
}
