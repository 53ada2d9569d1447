// kelm_bench bench [depth]: the engine's bench (shell/bench_command.cpp), ending with the
// signature line "nodes <n>" and the speed line "nps <n>" that the developer scripts read.
#include <cinttypes>
#include <cstdio>

#include "bench/modes.h"
#include "shell/bench_command.h"

int bench_search_main(int argc, char** argv) {
  int depth = bench_default_depth;
  if (!bench_depth_read(argc, argv, depth)) return 2;
  bench_totals totals{};
  if (!bench_run(depth, totals)) return 1;
  std::printf("nodes %" PRId64 "\n", totals.nodes);
  std::printf("nps %.0f\n", totals.nps);
  std::fflush(stdout);
  return 0;
}
