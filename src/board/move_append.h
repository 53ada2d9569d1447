// SPDX-License-Identifier: GPL-3.0-or-later
// Appending moves to a move list, with the promotion expansion shared by every generator.
#pragma once

#include "board/geometry.h"
#include "board/movegen.h"

namespace move_append {

// With `checked`, a full list takes no more moves (only crowded set-up positions get there).
template <bool checked>
inline void add(move_list& list, move m) {
  if constexpr (checked) {
    if (list.count >= move_list_size) return;
  }
  list.moves[list.count++] = m;
}

template <bool checked>
inline void add_move(move_list& list, square from, square to, int kind = 0) {
  add<checked>(list, make_move_code(from, to, kind));
}

// Appends the move only when `wanted`. A list that has room for every move of the side writes
// it either way and counts it only when wanted, which spares a hard-to-predict branch.
template <bool checked>
inline void add_move_if(move_list& list, bool wanted, square from, square to) {
  if constexpr (checked) {
    if (wanted) add_move<true>(list, from, to);
  } else {
    list.moves[list.count] = make_move_code(from, to);
    list.count += wanted;
  }
}

// The same with the move code already made (from index << 6 | to index).
template <bool checked>
inline void add_code_if(move_list& list, bool wanted, move code) {
  if constexpr (checked) {
    if (wanted) add<true>(list, code);
  } else {
    list.moves[list.count] = code;
    list.count += wanted;
  }
}

// A pawn move, expanded into queen, knight, rook and bishop promotions on the last rank.
template <bool checked>
inline void add_pawn_move(move_list& list, square from, square to) {
  if (back_rank_flag[to]) {
    move base = make_move_code(from, to);
    add<checked>(list, static_cast<move>(base | move_promote_queen));
    add<checked>(list, static_cast<move>(base | move_promote_knight));
    add<checked>(list, static_cast<move>(base | move_promote_rook));
    add<checked>(list, static_cast<move>(base | move_promote_bishop));
  } else {
    add_move<checked>(list, from, to);
  }
}

}  // namespace move_append
