// SPDX-License-Identifier: GPL-3.0-or-later
// Pseudo-legal move generation in fixed orders, and the legality tests.
#pragma once

#include <cstdint>

#include "board/geometry.h"

struct position;

constexpr int move_list_size = 256;

struct move_list {
  int32_t count;
  move moves[move_list_size];
  int16_t scores[move_list_size];  // left alone by the generators
};

// All piece and pawn moves except castles and en-passant captures (appends).
void movegen_basic(move_list& list, const position& pos);
// All pseudo-legal moves: basic, en passant, castles (clears first).
void movegen_all(move_list& list, const position& pos);
// Castles allowed by the rights, empty squares and an unattacked passing square (appends).
void movegen_castles(move_list& list, const position& pos);
// En-passant captures onto the target square (appends).
void movegen_en_passant(move_list& list, const position& pos, square target);
// Non-capturing, non-promoting moves, castles excluded (appends).
void movegen_quiets(move_list& list, const position& pos);
// Captures and promotions, en passant excluded (appends).
void movegen_captures(move_list& list, const position& pos);

// Whether the list holds the move.
inline bool move_list_contains(const move_list& list, move m) {
  for (int i = 0; i < list.count; i++)
    if (list.moves[i] == m) return true;
  return false;
}

// Whether a move code is pseudo-legal in the position.
bool move_is_pseudo_legal(move m, const position& pos);
// Whether a pseudo-legal move leaves the mover's king unattacked; the side to move is not in check.
bool move_keeps_king_safe(move m, const position& pos);

// The king-safety test of an en-passant capture, as if it were played: both pawns leave their
// squares, so lines through either of them (the rank of the two pawns included) are re-examined.
bool en_passant_keeps_king_safe(move m, const position& pos);

using move_test = bool (*)(move, const position&);
// Keeps, in order and with their scores, the moves whose test gives the wanted answer.
void movelist_keep_if(move_list& list, const position& pos, move_test test, bool wanted);

// All legal moves (clears first).
void movegen_legal(move_list& list, const position& pos);
