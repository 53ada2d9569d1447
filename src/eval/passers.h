// SPDX-License-Identifier: GPL-3.0-or-later
// Passed pawns: a bonus that grows with the rank, the kings' distances, a free path, and sharply
// when the pawn cannot be caught.
#pragma once

#include "board/position.h"
#include "eval/eval_terms.h"
#include "eval/pawns.h"

// Whether colour c's passed pawn on square s (relative rank r, file f) outruns the lone enemy king.
bool passer_unstoppable(const position& pos, colour c, square s, int r);

// Adds the passed-pawn differences weighted by "Passed Pawns" to both sums; with `shares`,
// also what each side gets.
void score_passers(const position& pos, const pawn_entry& pawns, int& opening, int& endgame,
                   term_shares* shares = nullptr);
