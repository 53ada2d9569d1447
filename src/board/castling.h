// SPDX-License-Identifier: GPL-3.0-or-later
// The castling rules of a game: the rook each right belongs to and the squares its castle uses,
// fixed when the position is set up and kept with it.
#pragma once

#include <cstdint>

#include "board/geometry.h"

struct position;

// One castling right. Rights are numbered 2 * colour + 0 for the short side (king to the g-file,
// rook to the f-file) and + 1 for the long side (king to the c-file, rook to the d-file); the
// right's bit in castle_rights is 1 << number.
struct castle_rule {
  int32_t king_from;
  int32_t king_to;
  int32_t rook_from;
  int32_t rook_to;
  uint64_t must_be_empty;  // square_index bits the king and rook cross or land on, their own squares excepted
  int32_t passing[8];      // squares the king crosses before its target, zero-terminated
  uint16_t code;           // the castle's move code
};

struct castling_rules {
  castle_rule rules[4];
  uint8_t keep[64];  // by square_index: the rights that survive a move from or onto the square
  // Chess960: a castle is coded, written and read as the king taking its own rook.
  bool chess960;
};

// The right a castle of colour c uses: its to-square lies left of its from-square on the long
// side, in both the standard code (king to c1) and the Chess960 one (king takes the rook).
constexpr int castle_right_of(colour c, move m) { return 2 * c + ((m & 7) < ((m >> 6) & 7)); }

// Standard chess: the rights belong to the rooks of a1, h1, a8 and h8 and the kings of e1 and e8.
void castling_set_standard(position& pos);
// Chess960: rook_from[right] is the square of the right's rook (0 for a right not held); the
// kings stand where they are.
void castling_set_chess960(position& pos, const square rook_from[4]);

// Whether the king of the side to move, not in check, stands safe on the castle's target once the
// castle is played: the castling rook no longer shields it along the back rank.
bool castle_target_safe(const position& pos, move m);
