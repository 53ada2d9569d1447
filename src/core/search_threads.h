// How many search threads there are: the bound that per-thread tables of every module are
// sized by, and the number this program runs (set once by the program's entry).
#pragma once

// Most search threads any program runs.
constexpr int max_search_threads = 2;

// Number of search threads of this program: 1 in kelm, 2 in kelm_dual.
extern int search_thread_count;
