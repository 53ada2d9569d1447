// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/position.h"

#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/piece_values.h"
#include "board/rays.h"
#include "core/output.h"

namespace {

// Rebuilds the derived state of a position from its cells, and keeps its piece-square sums and key
// history in order. Set-up goes through each colour's pieces, then its pawns, then builds the bit
// sets, sums and keys. The lists must come first, because the piece-square sums walk them and the
// closing check tests find the kings through them. Whatever fails a legality test ends in the
// fatal error here.
[[noreturn]] void illegal_position() { fatal_error("board_init_list(): illegal position\n"); }

// Stable insertion sort of a colour's piece list by type, highest first (the king leads).
void sort_piece_list(position& pos, colour c) {
  int32_t* list = pos.piece_list[c];
  for (int i = 1; i < pos.piece_list_len[c]; i++) {
    int32_t sq = list[i];
    int type = type_of_piece[pos.cells[sq]];
    int j = i;
    // The strict comparison leaves men of equal type in the order found, and each man shifted up
    // gets its new slot at once, so list_slot agrees with the list when the sort ends.
    while (j > 0 && type_of_piece[pos.cells[list[j - 1]]] < type) {
      list[j] = list[j - 1];
      pos.list_slot[list[j]] = j;
      j--;
    }
    list[j] = sq;
    pos.list_slot[sq] = j;
  }
}

}  // namespace

void board_init_list(position& pos) {
  for (int s = 0; s < 256; s++) pos.list_slot[s] = -1;
  pos.men_count = 0;
  std::memset(pos.kind_count, 0, sizeof pos.kind_count);

  for (colour c = white; c <= black; c++) {
    pos.material_sum[c] = 0;
    pos.piece_list_len[c] = 0;
    for (int i = 0; i < 64; i++) {
      square sq = square_of_index[i];
      int32_t code = pos.cells[sq];
      if (code == cell_empty) continue;
      // The range test comes before the table lookup, which a wild code would overrun.
      if (code < 0 || code >= 256 || kind_of_piece[code] < 0) illegal_position();
      // The low two bits give the colour: 17 & 3 is 1, so colour 0, and 18 & 3 is 2, so colour 1.
      // Pawns wait for their own loop below.
      if (((code & 3) - 1) != c || (code & mask_pawn)) continue;
      if (pos.piece_list_len[c] >= 16) illegal_position();
      int kind = kind_of_piece[code];
      pos.list_slot[sq] = pos.piece_list_len[c];
      pos.piece_list[c][pos.piece_list_len[c]++] = sq;
      pos.men_count++;
      pos.kind_count[kind]++;
      if (!(code & flag_king)) pos.material_sum[c] += piece_value[code];
    }
    // Exactly one king is needed, since king_square reads slot 0 of the list and relies on the
    // sort putting him there.
    if (pos.kind_count[kind_white_king + c] != 1) illegal_position();
    if (pos.kind_count[kind_white_bishop] >= 10) protocol_print_line("illegal position!");
    pos.piece_list[c][pos.piece_list_len[c]] = 0;
    sort_piece_list(pos, c);

    std::memset(pos.pawn_rank_bits[c], 0, sizeof pos.pawn_rank_bits[c]);
    pos.pawn_list_len[c] = 0;
    piece pawn = pawn_of_colour[c];
    for (int i = 0; i < 64; i++) {
      square sq = square_of_index[i];
      if (pos.cells[sq] != pawn) continue;
      if (pos.pawn_list_len[c] >= 8 || back_rank_flag[sq]) illegal_position();
      pos.list_slot[sq] = pos.pawn_list_len[c];
      pos.pawn_list[c][pos.pawn_list_len[c]++] = sq;
      pos.men_count++;
      pos.kind_count[kind_white_pawn + c]++;
      // The bit is the colour-relative row less 4: a pawn still on its two-step row, 5, sets bit
      // 1. The back ranks were refused above.
      pos.pawn_rank_bits[c][sq & 15] |= 1 << (((sq >> 4) ^ rank_flip[c]) - 4);
      pos.material_sum[c] += piece_value[pawn];
    }
    pos.pawn_list[c][pos.pawn_list_len[c]] = 0;
    // Each list may pass its own limit and still be too long together, as with 10 pieces and 7
    // pawns.
    if (pos.piece_list_len[c] + pos.pawn_list_len[c] > 16) illegal_position();
  }

  pos.material_change_square = 0;
  pos.last_mover = 0;

  pos.occupied = 0;
  std::memset(pos.kind_set, 0, sizeof pos.kind_set);
  for (int i = 0; i < 64; i++) {
    const piece p = pos.cells[square_of_index[i]];
    if (p == cell_empty) continue;
    pos.occupied |= uint64_t{1} << i;
    pos.kind_set[kind_of_piece[p]] |= uint64_t{1} << i;
  }

  // Reads both colours' lists, so it has to follow the loop above.
  board_pst_refresh(pos);

  // Zero keys stand for the earlier positions a FEN does not describe; the clock is bounded so
  // that the repetition window and the game that follows fit in the history.
  if (pos.halfmove_clock < 0) pos.halfmove_clock = 0;
  if (pos.halfmove_clock > halfmove_clock_limit) pos.halfmove_clock = halfmove_clock_limit;
  for (int i = 0; i < pos.halfmove_clock; i++) pos.history[i] = 0;
  pos.history_len = pos.halfmove_clock;

  pos.hash = board_hash(pos);
  pos.pawn_hash = board_pawn_hash(pos);
  pos.material_hash = board_material_hash(pos);

  // The side that has just moved may not be in check, and no legal game gives more than a
  // double check (the checker record holds two).
  colour mover = pos.side ^ 1;
  if (square_attacked(pos, king_square(pos, mover), pos.side)) illegal_position();
  if (square_attacker_count(pos, king_square(pos, pos.side), mover) > 2) illegal_position();
}

void board_pst_sums(const position& pos, colour c, int& opening, int& endgame) {
  opening = 0;
  endgame = 0;
  // Walks the piece list and then the pawn list, each up to its closing 0.
  for (const int32_t* lists[2] = {pos.piece_list[c], pos.pawn_list[c]}; const int32_t* list : lists) {
    for (; *list; list++) {
      const pst_pair& entry = pst[kind_of_piece[pos.cells[*list]]][index_of_square[*list]];
      opening += entry.opening;
      endgame += entry.endgame;
    }
  }
}

void board_pst_refresh(position& pos) {
  pos.pst_opening = 0;
  pos.pst_endgame = 0;
  for (colour c = white; c <= black; c++) {
    int opening, endgame;
    board_pst_sums(pos, c, opening, endgame);
    pos.pst_opening += opening;
    pos.pst_endgame += endgame;
  }
}

void board_trim_history(position& pos) {
  if (pos.history_len < history_game_limit) return;
  // With history_len at 2048 or more and keep at most 1024, the copy below never starts before the
  // array. For 2048 keys and a clock of 30, entries 2018 to 2047 move to 0 to 29.
  int keep = pos.halfmove_clock < halfmove_clock_limit ? pos.halfmove_clock : halfmove_clock_limit;
  // The clock is cut along with the keys, so it never counts back past the first one kept.
  pos.halfmove_clock = keep;
  std::memmove(pos.history, pos.history + (pos.history_len - keep), sizeof(uint64_t) * keep);
  pos.history_len = keep;
}
