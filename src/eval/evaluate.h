// SPDX-License-Identifier: GPL-3.0-or-later
// The static evaluation: a tapered score blended from opening and endgame sums kept from
// White's point of view, returned for the side to move.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "core/values.h"
#include "eval/eval_tables.h"
#include "eval/eval_terms.h"

// Knight outposts by colour and square index: the centre of the fourth to sixth rank.
inline constexpr std::array<std::array<int32_t, 64>, 2> outpost_bonus = [] {
  std::array<std::array<int32_t, 64>, 2> table{};
  constexpr int32_t middle[8] = {0, 2, 5, 10, 10, 5, 2, 0};
  constexpr int32_t advanced[8] = {0, 0, 4, 5, 5, 4, 0, 0};
  for (int file = 0; file < 8; ++file) {
    table[0][3 * 8 + file] = table[0][4 * 8 + file] = middle[file];
    table[0][5 * 8 + file] = advanced[file];
  }
  for (int index = 0; index < 64; ++index) table[1][index] = table[0][index ^ 56];
  return table;
}();

// Bonus per unit of activity weight by the number of men in the enemy half.
inline constexpr std::array<int32_t, 16> activity_bonus = {0, 2, 5, 8, 12, 15, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// Score in centipawns for the side to move, within -value_mate_threshold..value_mate_threshold. Far
// outside the window alpha..beta it may return a cheaper estimate. The tables are the calling
// thread's own caches.
int evaluate(const position& pos, int alpha, int beta, eval_tables& tables);

// The same evaluation in full (no lazy exit, no cached result), split into its terms in `out`;
// returns what evaluate returns for the position with an open window.
int evaluate_terms(const position& pos, eval_tables& tables, eval_breakdown& out);

// The blend of the two sums by the game phase (0 opening .. 256 endgame).
constexpr int phase_blend(int opening, int endgame, int phase) {
  return (opening * (256 - phase) + endgame * phase) / 256;
}

// Fixed patterns: trapped bishops, blocked centre pawns, rooks shut in by their king.
void score_patterns(const position& pos, int& opening, int& endgame);

// Mobility, outposts, open files, the seventh rank, queen proximity and activity in the enemy half.
// With `shares`, also what each side gets.
void score_pieces(const position& pos, const material_entry& material, const pawn_entry& pawns, int& opening,
                  int& endgame, term_shares* shares = nullptr);
