// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a book move: one weighted random draw among the records of the position's
// key, then the legal move that the drawn record names.

#include <cstdlib>

#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"

int64_t book_random_below(int64_t n) {
  const int64_t r = std::rand() % 32768;
  return r * n / 32768;
}

bool book_move_matches(move legal, uint16_t book_move) {
  if ((legal & 0x0FFF) == book_move) return true;
  if (move_kind(legal) != move_castle) return false;
  // The castle is coded as the king's two-file step; the book may name the rook's square
  // instead: g-file for h-file, c-file for a-file, the king on the same from-square.
  const int from = move_from_index(legal);
  const int to = move_to_index(legal);
  const int rook_to = (to & 7) == 6 ? to + 1 : to - 2;
  return book_move == ((from << 6) | rook_to);
}

move book_move_choose(const position& pos) {
  const int64_t count = book_record_count();
  if (!book_is_open() || count == 0) return move_none;
  int64_t i = book_find_first(pos.hash);
  if (i == count) return move_none;

  // Keeping each record with probability weight / running sum leaves every record chosen
  // with probability weight / total, in a single pass.
  uint16_t chosen = 0;
  int64_t sum = 0;
  for (; i < count; ++i) {
    book_entry entry;
    // A record the file no longer gives ends the lookup without a move: what was drawn
    // so far may not be the draw the whole list would have made.
    if (!read_entry(i, entry)) return move_none;
    if (entry.key != pos.hash) break;
    sum += entry.weight;
    if (book_random_below(sum) < entry.weight) chosen = entry.move;
  }
  // Words with bits above the from-square (promotion pieces) are not playable.
  if (chosen == 0 || (chosen & 0xF000) != 0) return move_none;

  move_list legal;
  movegen_legal(legal, pos);
  for (int k = 0; k < legal.count; ++k) {
    if (book_move_matches(legal.moves[k], chosen)) return legal.moves[k];
  }
  return move_none;
}
