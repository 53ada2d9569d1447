// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/perft.h"

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"

uint64_t perft(position& pos, int depth) {
  if (depth <= 0) return 1;
  move_list list;
  movegen_legal(list, pos);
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
