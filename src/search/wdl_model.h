// SPDX-License-Identifier: GPL-3.0-or-later
// Expected wins, draws and losses for a score: what "UCI_ShowWDL" adds to every
// line with a score, in per mille for the side to move.
#pragma once

#include "board/position.h"

struct wdl_shares {
  int win;
  int draw;
  int loss;  // win + draw + loss = 1000
};

// The material the model reads: pawns 1, knights and bishops 3, rooks 5, queens 9,
// both sides together, at most 78 (the material of the initial position).
constexpr int wdl_material_full = 78;
int wdl_material(const position& pos);

// The shares for a search value (centipawns, side to move) with `material` on the
// board. Mates and the known-result band count as won or lost outright.
wdl_shares wdl_from_value(int value, int material);
