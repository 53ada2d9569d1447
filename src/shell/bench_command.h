// SPDX-License-Identifier: GPL-3.0-or-later
// The bench: a fixed-depth search of every bench position with a fresh table and the
// default options. Its total node count is the search's signature; the speed is the
// total node count over the total search time.
#pragma once

#include <cstdint>

struct bench_totals {
  int64_t nodes;   // of all threads
  double nps;
  double seconds;  // the main thread's time to the depth, summed over the positions
  // Each position's time beyond the main thread's search (mostly the wait for the
  // helper threads to stop), in milliseconds: the median and the longest.
  double wait_median_ms;
  double wait_longest_ms;
};

constexpr int bench_default_depth = 8;

// Reads the optional depth argument (1..63, default 8); false with a message on
// standard error when it is not one.
bool bench_depth_read(int argc, char** argv, int& depth);

// Prepares the engine (no book, no bitbases, the default options but "Threads" =
// `threads` and "MultiPV" = `lines`), searches every position to `depth` and prints
// one line per position; false, with a message on standard error, when the engine's
// streams could not be redirected or standard output cannot be written.
bool bench_run(int depth, int threads, int lines, bench_totals& totals);

// "kelm bench [depth]": the bench with the program's default number of threads, ending
// with the lines "Nodes: <n>" and "NPS: <n>" that testing frameworks read. Returns the
// program's exit status: 1 when the output could not be written.
int bench_command_main(int argc, char** argv, int threads);
