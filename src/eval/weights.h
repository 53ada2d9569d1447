// Evaluation weights, piece values and piece-square tables.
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

void piece_value_fill();
void pst_build();
