// SPDX-License-Identifier: GPL-3.0-or-later
// Knowledge of small endgames: the draw recogniser asked by the search for positions with very
// few men, and the scale rules that damp the evaluation of drawish endings.
#pragma once

#include "board/geometry.h"
#include "board/position.h"
#include "eval/eval_tables.h"

// Square colour (0 or 1) of a playing square.
constexpr int square_colour(square q) { return (q ^ (q >> 4)) & 1; }

// Whether the position is a dead draw by its material code (bare kings, a lone minor piece,
// drawn king-and-pawn endings, same-coloured bishops, the wrong rook-pawn bishop).
bool draw_recognise(const position& pos, const eval_tables& tables);

// King and pawn against king with the pawn on the a- to d-file moving up the board.
bool lone_pawn_drawn(square pawn, square strong_king, square weak_king, bool defender_to_move);

// Rook pawn on the a-file whose bishop does not control a8, with the defending king near a8.
bool wrong_bishop_drawn(square pawn, square bishop, square weak_king);

// The men of the position with the pawn side's king first, mirrored so that the pawn side's
// first pawn stands on the a- to d-file and moves up the board: the pawn side's pieces and
// pawns, then the other side's pieces and pawns, then 0.
void endgame_squares(square squares[34], const position& pos, colour pawn_side);

// Lowers the scale factors (sixteenths, by colour) of drawish endgames.
void scale_rules_apply(const position& pos, const material_entry& material, const pawn_entry& pawns,
                       int factor[2]);
