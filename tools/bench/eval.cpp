#include <cstdio>

#include "bench/modes.h"

int bench_eval_main(int, char**) {
  std::fprintf(stderr, "eval: not built yet\n");
  return 2;
}
