// Program entry of both engines: start-up, then the command loop, which never returns.
#pragma once

// Most search threads any program runs; per-thread tables are sized by it.
constexpr int max_search_threads = 2;

// Number of search threads of this program: 1 in kelm, 2 in kelm_dual.
extern int search_thread_count;

int engine_main(int thread_count);
