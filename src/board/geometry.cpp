// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/geometry.h"

// Fills the lookup tables that turn board cells and piece codes into small indexes, and writes
// moves as text. Both init functions must run before the tables are read, since until then the
// entries are zero rather than -1 for an invalid code. For a promotion, move_to_text goes through
// piece_letter and so needs kind_of_piece.
int32_t index_of_square[256];
uint8_t back_rank_flag[256];
int32_t kind_of_piece[256];
int32_t type_of_piece[256];
const int32_t* steps_of_piece[256];

void geometry_init() {
  for (int s = 0; s < 256; s++) {
    index_of_square[s] = -1;
    back_rank_flag[s] = 0;
  }
  for (int i = 0; i < 64; i++) {
    index_of_square[square_of_index[i]] = i;
    if (i < 8 || i >= 56) back_rank_flag[square_of_index[i]] = 1;
  }
}

void piece_tables_init() {
  for (int p = 0; p < 256; p++) {
    kind_of_piece[p] = -1;
    type_of_piece[p] = -1;
    steps_of_piece[p] = nullptr;
  }
  for (int k = 0; k < 12; k++) {
    kind_of_piece[piece_of_kind[k]] = k;
    // Kinds alternate white and black, so halving drops the colour: queens 8 and 9 both give type
    // 4.
    type_of_piece[piece_of_kind[k]] = k / 2;
  }
  for (int c = 0; c < 2; c++) {
    steps_of_piece[white_knight + c] = knight_jumps;
    steps_of_piece[white_bishop + c] = bishop_steps;
    steps_of_piece[white_rook + c] = rook_steps;
    steps_of_piece[white_queen + c] = king_steps;
    steps_of_piece[white_king + c] = king_steps;
  }
}

char piece_letter(piece p) { return piece_letters[kind_of_piece[p]]; }

bool move_to_text(move m, char* buffer, std::size_t size) {
  // The longest text, such as "e7e8q", takes five characters and a terminator.
  if (size < 6) return false;
  if (m == move_null) {
    const char* text = "null";
    for (int i = 0; i < 5; i++) buffer[i] = text[i];
    return true;
  }
  square from = move_from(m);
  square to = move_to(m);
  buffer[0] = file_letter(from);
  buffer[1] = rank_digit(from);
  buffer[2] = file_letter(to);
  buffer[3] = rank_digit(to);
  buffer[4] = 0;
  if (move_is_promotion(m)) {
    // Board rank 11 is White's last rank: field 3 there gives 96 | 1 = 97, a white queen.
    piece promoted = promotion_piece[(m >> 12) & 3] | ((to >> 4) == 11 ? flag_white : flag_black);
    char letter = piece_letter(promoted);
    buffer[4] = static_cast<char>(letter | 0x20);  // lower case
    buffer[5] = 0;
  }
  return true;
}
