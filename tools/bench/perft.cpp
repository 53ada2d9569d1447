#include <cstdio>

#include "bench/modes.h"

int bench_perft_main(int, char**) {
  std::fprintf(stderr, "perft: not built yet\n");
  return 2;
}

int bench_divide_main(int, char**) {
  std::fprintf(stderr, "divide: not built yet\n");
  return 2;
}
