#include <cstdio>

#include "bench/modes.h"

int bench_search_main(int, char**) {
  std::fprintf(stderr, "bench: not built yet\n");
  return 2;
}
