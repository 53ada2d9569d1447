// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/piece_values.h"

// Holds the piece value and piece-square tables; the fill first sets all 256 codes to -1, then
// overwrites empty, edge and the codes of men.
int32_t piece_value[256];
pst_pair pst[12][64];

void piece_value_fill() {
  for (int code = 0; code < 256; ++code) piece_value[code] = -1;
  piece_value[0] = 0;   // empty
  piece_value[16] = 0;  // edge
  piece_value[5] = piece_value[10] = 100;
  piece_value[17] = piece_value[18] = 325;
  piece_value[33] = piece_value[34] = 325;
  piece_value[65] = piece_value[66] = 500;
  piece_value[97] = piece_value[98] = 1000;
  piece_value[129] = piece_value[130] = 10000;
}
