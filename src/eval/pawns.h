// SPDX-License-Identifier: GPL-3.0-or-later
// The pawn-structure table: doubled, isolated, backward and candidate pawns, the files of the
// passed pawns and the lone-file facts of the scale rules, cached per thread by pawn_hash.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "eval/eval_terms.h"
#include "eval/keyed_table.h"

// One cached pawn configuration (16 bytes).
struct pawn_entry {
  uint32_t key_high;            // high half of pawn_hash; 0 in an empty slot
  int16_t opening_score;        // structure White minus Black, weighted
  int16_t endgame_score;
  uint8_t pawn_traits[2];       // by colour; bit 0: a pawn still on its second rank
  uint8_t passer_files[2];      // by colour; bit 0 = a-file: files holding a passed pawn
  uint8_t lone_file_square[2];  // by colour; 0, or (relative rank of the front pawn) * 16 + file
  uint8_t unused[2];
};
static_assert(sizeof(pawn_entry) == 16);

constexpr uint8_t pawn_trait_on_second_rank = 1;

// Interpolation by relative rank 4..11 (own first .. eighth rank): 0 up to the third rank,
// then 26, 77, 154 and 256 on the seventh.
inline constexpr std::array<int32_t, 16> rank_scale = {0, 0, 0, 0, 0, 0, 0, 26, 77, 154, 256, 0, 0, 0, 0, 0};

// minimum + (maximum - minimum) scaled by rank_scale (the operand is never negative).
constexpr int32_t rank_interpolate(int32_t minimum, int32_t maximum, int32_t scale) {
  return minimum + ((maximum - minimum) * scale + 128) / 256;
}

// One thread's table.
using pawn_table = keyed_table<pawn_entry>;

constexpr uint32_t pawn_table_slots = 16384;

// Reads "Pawn Structure".
void pawn_settings_read();

// Computes every field but key_high from the position's pawns.
void pawn_compute(pawn_entry& entry, const position& pos);

// What the pawn structure gives each side, weighted by "Pawn Structure" (the entry keeps only
// the difference).
void pawn_shares(const position& pos, term_shares& shares);

// The thread's entry for the position, computed and stored on a miss.
inline void pawn_probe(pawn_entry& entry, const position& pos, const pawn_table& table) {
  keyed_probe(entry, table, pos.pawn_hash, [&](pawn_entry& computed) { pawn_compute(computed, pos); });
}
