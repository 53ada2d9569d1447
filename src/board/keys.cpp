// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/keys.h"

#include "board/position.h"

// Fills the castling tables and computes the position, pawn and material keys by XOR over the
// position's lists and counts. The geometry and piece tables must be filled before the list keys
// are taken, and castle_key before board_hash.
int32_t castle_keep[256];
uint64_t castle_key[16];

void castle_keep_init() {
  for (int s = 0; s < 256; s++) castle_keep[s] = 15;
  // 12 is binary 1100, so e1 clears bits 0 and 1, while h1 and a1 clear one each.
  castle_keep[sq_e1] = 12;
  castle_keep[sq_h1] = 14;
  castle_keep[sq_a1] = 13;
  castle_keep[sq_e8] = 3;
  castle_keep[sq_h8] = 11;
  castle_keep[sq_a8] = 7;
}

void castle_key_init() {
  for (int rights = 0; rights < 16; rights++) {
    uint64_t key = 0;
    for (int bit = 0; bit < 4; bit++)
      if (rights & (1 << bit)) key ^= random_keys[768 + bit];
    // Being XOR sums, entries combine: castle_key[a ^ b] equals castle_key[a] ^ castle_key[b], so
    // board_make_move can apply just the changed rights.
    castle_key[rights] = key;
  }
}

namespace {

uint64_t list_keys(const position& pos, const int32_t* list) {
  uint64_t key = 0;
  for (; *list; list++) key ^= piece_square_key(kind_of_piece[pos.cells[*list]], *list);
  return key;
}

}  // namespace

uint64_t board_hash(const position& pos) {
  uint64_t key = 0;
  for (int c = 0; c < 2; c++) {
    key ^= list_keys(pos, pos.piece_list[c]);
    key ^= list_keys(pos, pos.pawn_list[c]);
  }
  key ^= castle_key[pos.castle_rights & 15];
  if (pos.en_passant) key ^= en_passant_key(pos.en_passant);
  if (pos.side == white) key ^= side_key;
  return key;
}

uint64_t board_pawn_hash(const position& pos) {
  return list_keys(pos, pos.pawn_list[white]) ^ list_keys(pos, pos.pawn_list[black]);
}

uint64_t board_material_hash(const position& pos) {
  uint64_t key = 0;
  // Only counts matter, not squares: two white knights (kind 2) contribute entries 32 and 33.
  for (int k = 0; k < 12; k++)
    for (int j = 0; j < pos.kind_count[k]; j++) key ^= random_keys[16 * k + j];
  return key;
}
