// SPDX-License-Identifier: GPL-3.0-or-later
// Killer moves and history tables of one search thread (quiet moves only).
#pragma once

#include "board/position.h"

struct thread_context;

// Index of a move in the history tables: kind of the moving man * 64 + destination index.
inline int history_index(const position& pos, move m) {
  return kind_of_piece[pos.cells[move_from(m)]] * 64 + move_to_index(m);
}

// Killers 0, history scores 0, hits and tries 1.
void history_reset(thread_context& context);

// The quiet best move of a node becomes killer 1 of its height (the old one moves to 2).
void killer_update(thread_context& context, int height, move m);
// Adds depth squared to the move's history score; halves the table at 16384.
void history_bonus(thread_context& context, const position& pos, move m, int depth);
// The quiet move produced a cutoff: one more hit and one more try.
void history_credit(thread_context& context, const position& pos, move m);
// The quiet move was searched before another move cut off: one more try.
void history_debit(thread_context& context, const position& pos, move m);
