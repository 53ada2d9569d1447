// SPDX-License-Identifier: GPL-3.0-or-later
// The helper search threads: operating-system threads that search every root alongside
// the main thread, each on its own record, and help it only through the shared
// transposition table. They wait on a condition variable between searches.
#pragma once

// Makes the record of the main thread (thread 0) and the count - 1 helpers, ending the
// helpers of an earlier count first; each helper makes its own record, and this returns
// once all of them exist. Run at the one-time initialisation and when "Threads"
// changes, never while a search runs. A helper that cannot be created leaves the count
// at the threads that exist.
void search_threads_make(int count);

// Lets every helper run one search of the root that search_start has built. A start
// given while a helper is still on its way back to waiting is kept, never lost.
void helpers_start();

// Asks every helper to abandon its search and waits until all have left their
// drivers; afterwards the main thread may read everything they recorded.
void helpers_stop_and_wait();
