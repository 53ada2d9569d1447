// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the chess-model tests: tables, positions from FEN, squares and moves by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "board/movegen.h"
#include "board/position.h"

namespace board_test {

// Fills the chess model's static tables once.
void init_tables();
// A position set up by board_from_fen (by the Chess960 conventions with chess960); positions
// are large, so they live on the heap.
std::unique_ptr<position> from_fen(const std::string& fen, bool chess960 = false);
// "e4" -> 132.
square sq(const char* name);
// The move code of a text as the generators produce it ("e1g1" a castle when the king stands on
// e1; in a Chess960 position the king taking its own rook).
move code(const position& pos, const std::string& text);
std::string text(move m);
// The moves of a list as text, in list order.
std::vector<std::string> texts(const move_list& list);
// The moves of a list as text, sorted (for comparing move sets).
std::vector<std::string> sorted_texts(const move_list& list);

// Whether two positions are the same: every field before the key history (which make-move only
// appends to) byte for byte, and the keys the history holds.
bool same_state(const position& a, const position& b);

// The positions of tests/data/perft.epd with their counts by depth (index 1..6, 0 when absent).
struct perft_case {
  std::string fen;
  unsigned long long counts[7];
};
std::vector<perft_case> read_perft_file(const std::string& path);

}  // namespace board_test
