// SPDX-License-Identifier: GPL-3.0-or-later
// The values the position keeps running sums of: the exchange value of each piece code and
// the piece-square pair of each kind on each square. The board owns the tables because
// set-up and make-move add them up; the evaluation fills pst from its options (pst_build).
#pragma once

#include <cstdint>

// One piece-square entry: the opening and endgame values, from White's point of view.
struct pst_pair {
  int16_t opening;
  int16_t endgame;
};

// Exchange values by piece code (pawn 100 ... king 10000; empty and edge 0; other codes -1).
extern int32_t piece_value[256];

// Piece-square tables by piece kind (0..11) and square index (0..63); black tables are negated.
extern pst_pair pst[12][64];

// Fills piece_value; part of board_tables_init.
void piece_value_fill();
