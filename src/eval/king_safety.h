// SPDX-License-Identifier: GPL-3.0-or-later
// King safety: pawn shelter, pawn storm and the enemy pieces aimed at the king's neighbourhood.
#pragma once

#include <array>
#include <cstdint>

#include "board/geometry.h"
#include "board/position.h"
#include "eval/eval_terms.h"
#include "eval/material.h"

// Scale of the king attack by the number of attacking men.
inline constexpr std::array<int32_t, 16> attack_scale = {0, 0, 128, 192, 224, 240, 248, 252, 254, 255,
                                                         256, 256, 256, 256, 256, 256};

// The king zone by piece and square, for the attack penalty, taken from the zone lines by
// square difference (king_zone_list, king_zone_reach_list, below). A knight counts when one of its
// jumps from P lands next to the king on K. A slider counts when one of the lines listed for
// the difference K - P reaches a playing square near K over empty squares; `near` is that
// square and `direction` the line's direction. The lists hold at most two lines.
struct king_zone_line {
  uint8_t near;       // board square, 0 when the slot is unused
  uint8_t direction;  // line direction 0..7
};

struct king_zone_table {
  uint64_t knight_reach[64];       // [K index]: the knights' squares that bear on the zone
  uint64_t slider_reach[3][64];    // [bishop, rook, queen][K index]: squares with a usable line
  king_zone_line lines[3][64][64][2];  // [kind - 1][K index][P index]
};

extern king_zone_table king_zone;

// The zone kind of a piece code: 0 knights, 1 bishops, 2 rooks, 3 queens, -1 otherwise.
inline constexpr auto zone_kind_of_piece = [] {
  std::array<int32_t, 256> table{};
  for (auto& kind : table) kind = -1;
  for (int c = 0; c < 2; c++) {
    table[white_knight + c] = 0;
    table[white_bishop + c] = 1;
    table[white_rook + c] = 2;
    table[white_queen + c] = 3;
  }
  return table;
}();

// The zone lines by square difference K - P that king_zone is built from, by zone kind: up to
// two displacements from P to the first square of a line (or a jump) that touches the king,
// zero-terminated; and for each slider line, the displacement of its first square within two
// king steps of the king. Filled by king_zone_build.
const int32_t* king_zone_list(int zone_kind, int difference);
const int32_t* king_zone_reach_list(int zone_kind, int difference);

// Fills the zone lines and then king_zone (the board's attack tables must be built).
void king_zone_build();

// Shelter plus storm penalty of colour c's king if it stood on square x (relative rank k).
int king_shelter_at(const position& pos, colour c, square x, int k);

// Storm penalty of the enemy pawns on the king's file and its neighbours.
int king_storm_at(const position& pos, colour c, square x);

// Shelter and storm penalty of colour c's king, judged also by the castled squares it may still reach.
int king_shelter_penalty(const position& pos, colour c);

// Penalty for the enemy pieces of colour c's opponent that reach the king's neighbourhood.
int king_attack_penalty(const position& pos, colour c);

// Adds (White's king score - Black's) weighted by "King Safety" to the opening sum; with
// `shares`, also what each side gets.
void score_king(const position& pos, const material_entry& material, int& opening, term_shares* shares = nullptr);
