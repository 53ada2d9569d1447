// SPDX-License-Identifier: GPL-3.0-or-later
// Counting the legal move paths of a given depth (the move generator's correctness check).
#pragma once

#include <cstdint>

#include "board/movegen.h"

struct position;

// Number of legal move sequences of the depth from the position (1 for depth 0).
uint64_t perft(position& pos, int depth);

// The count split by the first move: each legal move with the paths of depth - 1 below it.
struct perft_division {
  move_list moves;                  // the legal moves, in generation order
  uint64_t counts[move_list_size];  // by the index of the move in `moves`
  uint64_t total;                   // perft(pos, depth)
};

// Fills `division` for a depth of at least 1; the position is left as it was.
void perft_divide(position& pos, int depth, perft_division& division);
