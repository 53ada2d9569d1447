// SPDX-License-Identifier: GPL-3.0-or-later
// The position the engine asks about, decoded from the nine probe arguments and
// checked: men on distinct squares of the board, known piece codes, no pawn on the
// first or last rank, and the side that has just moved not left in check.
#pragma once

#include <cstdint>

// Men kinds, one per piece code family (white 2..6, black 8..12).
enum man_kind { kind_queen, kind_rook, kind_bishop, kind_knight, kind_pawn };

struct probe_position {
  int side = 0;  // 0 white to move, 1 black
  int king[2] = {0, 0};
  int count = 0;  // men besides the kings
  int kind[3] = {0, 0, 0};
  int colour[3] = {0, 0, 0};  // 0 white, 1 black
  int square[3] = {0, 0, 0};
  uint64_t occupied = 0;
};

// Fills `pos` from the probe arguments; false when they describe no legal position.
bool probe_position_decode(int side, int white_king, int black_king, const int codes[3], const int squares[3],
                           probe_position& pos);

// Whether any man of `attacker` (0 white, 1 black) attacks `target` in `pos`.
bool probe_position_attacks(const probe_position& pos, int attacker, int target);
