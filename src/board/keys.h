// SPDX-License-Identifier: GPL-3.0-or-later
// Zobrist keys of the opening-book format: position, pawn and material keys.
#pragma once

#include <array>
#include <cstdint>

#include "board/geometry.h"
#include "board/random_keys.h"

struct position;

// Castling bits that survive a move starting or ending on a square.
extern int32_t castle_keep[256];
// XOR of random_keys[768 + i] over the rights bits i in a set.
extern uint64_t castle_key[16];

void castle_keep_init();
void castle_key_init();

// Key of a man of a kind (0..11) on a square index (0..63), and on a board square.
inline uint64_t piece_key(int kind, int index) { return random_keys[64 * (kind ^ 1) + index]; }
inline uint64_t piece_square_key(int kind, square s) { return piece_key(kind, index_of_square[s]); }

// The key of an en-passant target by the low four bits of the square; 0 for "no target", so
// that a move clears the old target without a test (the playing files are 4..11).
inline constexpr auto en_passant_file_key = [] {
  std::array<uint64_t, 16> keys{};
  for (int file = 4; file < 12; file++) keys[file] = random_keys[768 + file];
  return keys;
}();
inline uint64_t en_passant_key(square s) { return en_passant_file_key[s & 15]; }
constexpr uint64_t side_key = random_keys[780];

// The full position key computed from scratch.
uint64_t board_hash(const position& pos);
// The pawn and material keys computed from scratch.
uint64_t board_pawn_hash(const position& pos);
uint64_t board_material_hash(const position& pos);
