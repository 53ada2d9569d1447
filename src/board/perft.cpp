// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/perft.h"

#include "board/make_move.h"
#include "board/position.h"

// Counts leaf positions by playing each legal move, recursing one ply shallower and taking it
// back. The one position is shared by the whole recursion, so each make is paired with an unmake
// using the same move and undo record.
uint64_t perft(position& pos, int depth) {
  if (depth <= 0) return 1;
  move_list list;
  movegen_legal(list, pos);
  // The legal moves of the last ply are the leaves themselves, so none of them is played.
  if (depth == 1) return static_cast<uint64_t>(list.count);
  uint64_t nodes = 0;
  undo_record undo;
  for (int i = 0; i < list.count; i++) {
    board_make_move(pos, list.moves[i], undo);
    nodes += perft(pos, depth - 1);
    board_unmake_move(pos, list.moves[i], undo);
  }
  return nodes;
}

void perft_divide(position& pos, int depth, perft_division& division) {
  movegen_legal(division.moves, pos);
  division.total = 0;
  undo_record undo;
  for (int i = 0; i < division.moves.count; i++) {
    const move m = division.moves.moves[i];
    board_make_move(pos, m, undo);
    division.counts[i] = perft(pos, depth - 1);
    board_unmake_move(pos, m, undo);
    division.total += division.counts[i];
  }
}
