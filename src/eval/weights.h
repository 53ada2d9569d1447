// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation weights, the piece-square build and the small per-piece lookup tables of the
// piece and king terms.
#pragma once

#include <array>
#include <cstdint>

#include "board/piece_values.h"

// Evaluation settings taken from the options. Weights are in 1/256 units (100 % = 256).
// Written only by the command loop while no search runs.
extern int32_t material_weight;
extern int32_t pawn_structure_weight;
extern int32_t pst_weight;
extern int32_t king_safety_weight;
extern int32_t piece_activity_weight;
extern int32_t passed_pawn_weight;
extern int32_t lazy_eval;          // 0 or 1
extern int32_t lazy_eval_margin;   // centipawns
extern int32_t king_safety_alt;    // 0 or 1: the castled-shield variant of the shelter term
extern int32_t king_safety_margin; // stored only; no term reads it
extern int32_t exchange_bonus;     // centipawns, for the side with more pieces and fewer pawns

// Scales v by weight w: product in 32 bits, division truncating toward zero.
constexpr int32_t weight_apply(int32_t v, int32_t w) { return v * w / 256; }

// The weight of a percentage (0..400): (p * 256 + 50) / 100.
constexpr int32_t percent_to_weight(int32_t percent) { return (percent * 256 + 50) / 100; }

// Reads a percentage option as a weight; values outside the option's range 0..400 are clamped.
int32_t weight_option_read(const char* name);

// Mobility by mover colour and cell code: 1 for the cells a man may move to (empty or an
// enemy man), 0 for own men, the edge and codes that name no man.
inline constexpr std::array<std::array<int32_t, 256>, 2> mobility_target = [] {
  std::array<std::array<int32_t, 256>, 2> table{};
  constexpr int black_codes[] = {10, 18, 34, 66, 98, 130};
  constexpr int white_codes[] = {5, 17, 33, 65, 97, 129};
  table[0][0] = table[1][0] = 1;
  for (int code : black_codes) table[0][code] = 1;
  for (int code : white_codes) table[1][code] = 1;
  return table;
}();

// King-attack weight by piece code: knight and bishop 1, rook 2, queen 4.
inline constexpr std::array<int32_t, 256> zone_attack_weight = [] {
  std::array<int32_t, 256> table{};
  table[17] = table[18] = 1;
  table[33] = table[34] = 1;
  table[65] = table[66] = 2;
  table[97] = table[98] = 4;
  return table;
}();

// Builds pst from "Piece Square Activity", "King Safety" and "Pawn Structure".
void pst_build();

// Reads the piece, king, passed-pawn and lazy-evaluation settings.
void evaluation_settings_read();

// One-time set-up of the evaluation settings (the lookup tables are compile-time constants).
void evaluation_setup();
