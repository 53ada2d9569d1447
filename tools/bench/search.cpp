// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_bench bench [depth [threads]]: the engine's bench (shell/bench_command.cpp) with
// any number of threads, ending with the signature line "nodes <n>" and the speed line
// "nps <n>" that the developer scripts read, then the main thread's total time and the
// wait for the helpers.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "bench/modes.h"
#include "core/output.h"
#include "core/search_threads.h"
#include "shell/bench_command.h"

int bench_search_main(int argc, char** argv) {
  int depth = bench_default_depth;
  if (!bench_depth_read(argc, argv, depth)) return 2;
  int threads = 1;
  if (argc >= 2) {
    char* end = nullptr;
    const long value = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || value < 1 || value > max_search_threads) {
      std::fprintf(stderr, "bench: bad thread count '%s'\n", argv[1]);
      return 2;
    }
    threads = static_cast<int>(value);
  }
  bench_totals totals{};
  if (!bench_run(depth, threads, totals)) return 1;
  std::printf("nodes %" PRId64 "\n", totals.nodes);
  std::printf("nps %.0f\n", totals.nps);
  std::printf("seconds %.3f\n", totals.seconds);
  std::printf("wait beyond the main thread ms median %.1f longest %.1f\n", totals.wait_median_ms,
              totals.wait_longest_ms);
  return stdout_flushed("bench") ? 0 : 1;
}
