// SPDX-License-Identifier: GPL-3.0-or-later
// The material table: what the evaluation knows from the numbers of men alone (balance,
// game phase, small-endgame codes, draw flags and scale factors), cached per thread.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "eval/eval_terms.h"
#include "eval/keyed_table.h"

// One cached material configuration (16 bytes).
struct material_entry {
  uint32_t key_high;        // high half of material_hash; 0 in an empty slot
  uint8_t ending_code;      // small-endgame code 1..27, 0 for any other configuration
  uint8_t draw_flags;       // bit 0: the draw recogniser applies; bit 1: opposite bishops possible
  uint8_t side_flags[2];    // by colour, see the side_flag_* bits
  uint8_t scale_factor[2];  // by colour, sixteenths applied to a score favouring that colour
  int16_t game_phase;       // 0 with all pieces on .. 256 with pawns and kings only
  int16_t opening_score;    // balance White minus Black, weighted
  int16_t endgame_score;
};
static_assert(sizeof(material_entry) == 16);

// draw_flags bits.
constexpr uint8_t draw_flag_recognisable = 1;
constexpr uint8_t draw_flag_opposite_bishops = 2;

// side_flags bits for a colour c.
constexpr uint8_t side_flag_pawns_and_bishops = 1;    // pawns, no knight, rook or queen
constexpr uint8_t side_flag_single_bishop = 2;        // as bit 0 with at most one bishop; enemy has a piece
constexpr uint8_t side_flag_knight_and_pawn = 4;      // exactly a knight and a pawn; enemy has a piece
constexpr uint8_t side_flag_enemy_queen_attack = 8;   // enemy has a queen and at least two pieces

// Small-endgame codes that other terms test by name.
enum ending_code_value : uint8_t {
  ending_none = 0,
  ending_bare_kings = 1,
  ending_queen_queen = 8,
  ending_rook_rook = 11,
  ending_bishop_bishop = 14,
};

// One thread's table.
using material_table = keyed_table<material_entry>;

constexpr uint32_t material_table_slots = 256;

// Reads "Material" and "Kelm Exchange Bonus".
void material_settings_read();

// Computes every field but key_high from the position's kind counts.
void material_compute(material_entry& entry, const position& pos);

// What the material term gives each side, weighted by "Material" (the entry keeps only the
// difference).
void material_shares(const position& pos, term_shares& shares);

// The thread's entry for the position, computed and stored on a miss.
inline void material_probe(material_entry& entry, const position& pos, const material_table& table) {
  keyed_probe(entry, table, pos.material_hash, [&](material_entry& computed) { material_compute(computed, pos); });
}
