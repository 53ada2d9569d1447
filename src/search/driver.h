// SPDX-License-Identifier: GPL-3.0-or-later
// Iterative deepening over the root moves, one instance per search thread.
#pragma once

#include <cstdint>

struct move_list;
struct position;
struct thread_context;

// Run by every search thread before its first iteration: puts the root moves into
// their first order (move code, then hash move, captures, killers, history).
void search_prepare(move_list& list, position& pos, thread_context& context);

// The driver of one search thread; returns when the search ended or was abandoned.
void search_thread_run(thread_context& context);

// One pass over the root moves at `depth` for the thread's current multipv index;
// returns the best value of the pass.
int search_root(move_list& list, position& pos, int depth, bool first_iteration, thread_context& context);

// Stores a principal variation (ended by 0) as move-only table entries, deepest first.
void pv_to_tt(const std::uint16_t* pv, position& pos, const thread_context& context);
