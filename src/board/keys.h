// Zobrist keys of the opening-book format: position, pawn and material keys.
#pragma once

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

// Key of a man of a kind (0..11) on a square.
inline uint64_t piece_square_key(int kind, square s) {
  return random_keys[64 * (kind ^ 1) + index_of_square[s]];
}
inline uint64_t en_passant_key(square s) { return random_keys[768 + (s & 15)]; }
constexpr uint64_t side_key = random_keys[780];

// The full position key computed from scratch.
uint64_t board_hash(const position& pos);
// The pawn and material keys computed from scratch.
uint64_t board_pawn_hash(const position& pos);
uint64_t board_material_hash(const position& pos);
