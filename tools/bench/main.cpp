// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_bench: developer measurements of the engine (perft, divide, eval, bench).
#include <cstdio>
#include <cstring>

#include "bench/modes.h"

// Matches the first argument exactly against the mode names and hands that mode the arguments
// after its name, so a mode's argv[0] is its own first operand, not a program name. The mode's
// return value becomes the exit status; a missing or unknown name falls through to the usage text
// and status 2.
int main(int argc, char** argv) {
  if (argc >= 2) {
    const char* mode = argv[1];
    if (std::strcmp(mode, "perft") == 0) return bench_perft_main(argc - 2, argv + 2);
    if (std::strcmp(mode, "divide") == 0) return bench_divide_main(argc - 2, argv + 2);
    if (std::strcmp(mode, "eval") == 0) return bench_eval_main(argc - 2, argv + 2);
    if (std::strcmp(mode, "bench") == 0) return bench_search_main(argc - 2, argv + 2);
  }
  std::fprintf(stderr,
               "usage: kelm_bench perft [--chess960] <depth> <fen|startpos>\n"
               "       kelm_bench divide [--chess960] <depth> <fen|startpos>\n"
               "       kelm_bench eval <fen|startpos>\n"
               "       kelm_bench eval --speed [rounds]\n"
               "       kelm_bench bench [depth [threads [lines]]]\n");
  return 2;
}
