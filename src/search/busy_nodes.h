// SPDX-License-Identifier: GPL-3.0-or-later
// Which positions the search threads are in the middle of searching. With three or
// more threads, a thread that meets a move whose position another thread is already
// searching plays it last instead: by then the other thread's result is usually in the
// transposition table, and meanwhile it searches moves nobody else is on. Without
// this, threads that start an iteration together walk the same tree in step.
#pragma once

#include <cstdint>

// Children searched this deep or deeper are marked and may be deferred: shallower
// ones cost less to search twice than to track.
constexpr int busy_min_depth = 3;

// Clears the marks of the last search and records how many threads the next one runs.
// Only while no search runs, before the helpers start.
void busy_nodes_begin(int threads);

// Whether the search that busy_nodes_begin announced uses the table: with one thread
// there is nobody to defer to, and two threads keep the plain two-thread search.
bool busy_nodes_used();

// Marks the position as being searched by the thread, until busy_position_left.
void busy_position_enter(uint64_t key, int number);
void busy_position_left(uint64_t key, int number);

// Whether another thread has marked the position.
bool busy_elsewhere(uint64_t key, int number);
