// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/make_move.h"

#include <array>
#include <bit>

#include "board/keys.h"
#include "board/piece_values.h"
#include "board/rays.h"

namespace {

// Kinds alternate white, black: the colour of a kind is its low bit.
constexpr colour colour_of_kind(int kind) { return kind & 1; }
constexpr bool kind_is_pawn(int kind) { return kind <= kind_black_pawn; }

// Bit of a pawn of colour c on a board rank in pawn_rank_bits: bit r - 4 for the rank r seen
// from the pawn's side.
constexpr auto rank_bit = [] {
  std::array<std::array<int32_t, 16>, 2> bits{};
  for (int rank = 4; rank < 12; rank++) {
    bits[white][rank] = 1 << (rank - 4);
    bits[black][rank] = 1 << ((rank ^ 15) - 4);
  }
  return bits;
}();
inline int32_t pawn_rank_bit(colour c, square s) { return rank_bit[c][s >> 4]; }

// A piece-square entry read as one 32-bit word, the opening value in the low half: the two
// values are then split with plain integer steps, not packed into vector registers.
static_assert(std::endian::native == std::endian::little && sizeof(pst_pair) == 4);
inline int32_t pst_word(int k, int si) { return std::bit_cast<int32_t>(pst[k][si]); }
constexpr int32_t opening_of(int32_t word) { return static_cast<int16_t>(word); }
constexpr int32_t endgame_of(int32_t word) { return word >> 16; }

// Takes the entry at index i out of a list of the given length, closing the gap so that the
// rest keep their order.
inline void list_remove(position& pos, int32_t* list, int32_t& length, int i) {
  const int last = --length;
  for (; i < last; i++) {
    const square s = list[i + 1];
    list[i] = s;
    pos.list_slot[s] = i;
  }
  list[last] = 0;
}

// Puts the square s into a list at index i, moving the entries from i on one place up.
inline void list_insert(position& pos, int32_t* list, int32_t& length, int i, square s) {
  const int n = length++;
  list[n + 1] = 0;
  for (int k = n; k > i; k--) {
    const square q = list[k - 1];
    list[k] = q;
    pos.list_slot[q] = k;
  }
  list[i] = s;
  pos.list_slot[s] = i;
}

// Takes the man of kind k, at index slot of its list, out of the list and the sets (square s,
// square_index si). Its cell and list_slot are the caller's.
inline void unlist(position& pos, int k, square s, int si, int slot) {
  const colour c = colour_of_kind(k);
  pos.occupied ^= uint64_t{1} << si;
  pos.kind_set[k] ^= uint64_t{1} << si;
  if (kind_is_pawn(k)) {
    list_remove(pos, pos.pawn_list[c], pos.pawn_list_len[c], slot);
    pos.pawn_rank_bits[c][s & 15] ^= pawn_rank_bit(c, s);
  } else {
    list_remove(pos, pos.piece_list[c], pos.piece_list_len[c], slot);
  }
}

// Puts the man x of kind k on s (square_index si) at index i of its list.
inline void drop(position& pos, piece x, int k, square s, int si, int i) {
  const colour c = colour_of_kind(k);
  pos.cells[s] = x;
  pos.occupied |= uint64_t{1} << si;
  pos.kind_set[k] |= uint64_t{1} << si;
  if (kind_is_pawn(k)) {
    list_insert(pos, pos.pawn_list[c], pos.pawn_list_len[c], i, s);
    pos.pawn_rank_bits[c][s & 15] ^= pawn_rank_bit(c, s);
  } else {
    list_insert(pos, pos.piece_list[c], pos.piece_list_len[c], i, s);
  }
}

// Moves the man p of kind k from a to b (square_index ai, bi), keeping its list index.
template <bool pawn>
inline void relocate(position& pos, piece p, int k, square a, int ai, square b, int bi) {
  const colour c = colour_of_kind(k);
  const uint64_t bits = (uint64_t{1} << ai) | (uint64_t{1} << bi);
  pos.cells[a] = cell_empty;
  pos.cells[b] = p;
  pos.occupied ^= bits;
  pos.kind_set[k] ^= bits;
  const int slot = pos.list_slot[a];
  pos.list_slot[b] = slot;
  pos.list_slot[a] = -1;
  if constexpr (pawn) {
    pos.pawn_list[c][slot] = b;
    int32_t* files = pos.pawn_rank_bits[c];
    files[a & 15] ^= pawn_rank_bit(c, a);
    files[b & 15] ^= pawn_rank_bit(c, b);
  } else {
    pos.piece_list[c][slot] = b;
  }
}

// The same for a man of either sort.
inline void relocate(position& pos, piece p, int k, square a, int ai, square b, int bi) {
  if (kind_is_pawn(k)) {
    relocate<true>(pos, p, k, a, ai, b, bi);
  } else {
    relocate<false>(pos, p, k, a, ai, b, bi);
  }
}

// Counts, sums and keys of a man of kind k (code x) leaving square_index si.
inline void count_off(position& pos, piece x, int k, int si) {
  pos.men_count--;
  const int left = --pos.kind_count[k];
  pos.material_sum[colour_of_kind(k)] -= piece_value[x];
  const int32_t entry = pst_word(k, si);
  pos.pst_opening -= opening_of(entry);
  pos.pst_endgame -= endgame_of(entry);
  const uint64_t key = piece_key(k, si);
  pos.hash ^= key;
  if (kind_is_pawn(k)) pos.pawn_hash ^= key;
  pos.material_hash ^= random_keys[16 * k + left];
}

// Takes the man x of kind k off square s (square_index si) completely.
inline void take_off(position& pos, piece x, int k, square s, int si) {
  const int slot = pos.list_slot[s];
  pos.cells[s] = cell_empty;
  pos.list_slot[s] = -1;
  unlist(pos, k, s, si, slot);
  count_off(pos, x, k, si);
}

// The man x, found on c (square_index ci) before the move, is taken by the man that has
// now moved onto t. For en passant c is behind t; otherwise the mover stands on c already and
// its cell and list_slot there are kept. The rarer kinds of move are kept out of line so that
// the quiet move has its values in registers.
[[gnu::noinline]] void capture(position& pos, undo_record& u, piece x, square c, int ci, square t) {
  u.did_capture = true;
  u.taken_square = c;
  u.taken_piece = x;
  if (c != t) {
    pos.cells[c] = cell_empty;
    pos.list_slot[c] = -1;
  }
  const int k = kind_of_piece[x];
  unlist(pos, k, c, ci, u.taken_slot);
  count_off(pos, x, k, ci);
  pos.halfmove_clock = 0;
  pos.material_change_square = t;
}

// Puts the king of kind k from a to b and the rook of kind k - 4 from c to d, keeping their list
// indexes. In Chess960 the men may land on each other's squares, so both are lifted first.
void castle_men(position& pos, int k, square a, square b, square c, square d) {
  const colour s = colour_of_kind(k);
  const int rook = k - (kind_white_king - kind_white_rook);
  const int king_slot = pos.list_slot[a], rook_slot = pos.list_slot[c];
  pos.cells[a] = cell_empty;
  pos.cells[c] = cell_empty;
  pos.list_slot[a] = -1;
  pos.list_slot[c] = -1;
  pos.cells[b] = piece_of_kind[k];
  pos.cells[d] = piece_of_kind[rook];
  pos.list_slot[b] = king_slot;
  pos.list_slot[d] = rook_slot;
  pos.piece_list[s][king_slot] = b;
  pos.piece_list[s][rook_slot] = d;
  const uint64_t from = square_bit(a) | square_bit(c), to = square_bit(b) | square_bit(d);
  pos.occupied = (pos.occupied & ~from) | to;
  pos.kind_set[k] = (pos.kind_set[k] & ~square_bit(a)) | square_bit(b);
  pos.kind_set[rook] = (pos.kind_set[rook] & ~square_bit(c)) | square_bit(d);
}

// The castle of the king of kind k on f by the move m: both men go to their targets, with their
// piece-square values and keys.
[[gnu::noinline]] void castle(position& pos, move m, int k, square f) {
  const castle_rule& rule = pos.castling.rules[castle_right_of(colour_of_kind(k), m)];
  const int rook = k - (kind_white_king - kind_white_rook);
  castle_men(pos, k, f, rule.king_to, rule.rook_from, rule.rook_to);
  const int kf = index_of_square[f], kt = index_of_square[rule.king_to];
  const int rf = index_of_square[rule.rook_from], rt = index_of_square[rule.rook_to];
  const int32_t gained[2] = {pst_word(k, kt), pst_word(rook, rt)}, lost[2] = {pst_word(k, kf), pst_word(rook, rf)};
  for (int i = 0; i < 2; i++) {
    pos.pst_opening += opening_of(gained[i]) - opening_of(lost[i]);
    pos.pst_endgame += endgame_of(gained[i]) - endgame_of(lost[i]);
  }
  pos.hash ^= piece_key(k, kf) ^ piece_key(k, kt) ^ piece_key(rook, rf) ^ piece_key(rook, rt);
}

// Takes the castle m back: the king returns to f and the rook to its square.
[[gnu::noinline]] void uncastle(position& pos, move m, square f) {
  const int k = kind_white_king + pos.side;
  const castle_rule& rule = pos.castling.rules[castle_right_of(pos.side, m)];
  castle_men(pos, k, rule.king_to, f, rule.rook_to, rule.rook_from);
}

// The pawn of kind k on f becomes the man named by the move's promotion field on t, taking
// the man x there first if there is one.
[[gnu::noinline]] void promote(position& pos, move m, undo_record& u, int k, square f, int fi, square t, int ti,
                               piece x) {
  if (x != cell_empty) {
    u.did_capture = true;
    u.taken_square = t;
    u.taken_piece = x;
    u.taken_slot = pos.list_slot[t];
    take_off(pos, x, kind_of_piece[x], t, ti);
    pos.halfmove_clock = 0;
  }
  const colour s = colour_of_kind(k);
  u.pawn_slot = pos.list_slot[f];
  take_off(pos, pawn_of_colour[s], k, f, fi);

  const piece q = promotion_piece[(m >> 12) & 3] | (s == white ? flag_white : flag_black);
  const int n = kind_of_piece[q];
  // The new man goes after every man of at least its code: a new queen after the queens.
  int i = pos.piece_list_len[s];
  while (i > 0 && pos.cells[pos.piece_list[s][i - 1]] < q) i--;
  drop(pos, q, n, t, ti, i);
  pos.men_count++;
  const int before = pos.kind_count[n]++;
  pos.material_sum[s] += piece_value[q];
  const int32_t entry = pst_word(n, ti);
  pos.pst_opening += opening_of(entry);
  pos.pst_endgame += endgame_of(entry);
  pos.hash ^= piece_key(n, ti);
  pos.material_hash ^= random_keys[16 * n + before];
  pos.material_change_square = t;
}

// Puts the captured man of the record back.
[[gnu::noinline]] void uncapture(position& pos, const undo_record& u) {
  const piece x = u.taken_piece;
  const int k = kind_of_piece[x];
  const square c = u.taken_square;
  drop(pos, x, k, c, index_of_square[c], u.taken_slot);
  pos.men_count++;
  pos.kind_count[k]++;
  pos.material_sum[colour_of_kind(k)] += piece_value[x];
}

// Takes a promotion back: the new man leaves t, the pawn returns to f at its old list index,
// and a captured man to t.
[[gnu::noinline]] void unpromote(position& pos, const undo_record& u, square f, int fi, square t, int ti) {
  const colour s = u.saved.side;
  const piece q = pos.cells[t];
  const int n = kind_of_piece[q];
  const int slot = pos.list_slot[t];
  pos.cells[t] = cell_empty;
  pos.list_slot[t] = -1;
  unlist(pos, n, t, ti, slot);
  pos.kind_count[n]--;
  pos.material_sum[s] -= piece_value[q];
  const piece pawn = pawn_of_colour[s];
  const int k = kind_white_pawn + s;
  drop(pos, pawn, k, f, fi, u.pawn_slot);
  pos.kind_count[k]++;
  pos.material_sum[s] += piece_value[pawn];
  if (u.did_capture) uncapture(pos, u);
}

}  // namespace

void board_make_move(position& pos, move m, undo_record& u) {
  // The fields taken from one int copy of the code, so that it is widened once.
  const int code = m;
  const int fi = (code >> 6) & 63, ti = code & 63;
  const square f = square_of_index[fi], t = square_of_index[ti];
  const int kind = code & move_kind_mask;
  const piece p = pos.cells[f];
  const int k = kind_of_piece[p];

  u.did_capture = false;
  u.saved = static_cast<const undo_state&>(pos);
  pos.history[pos.history_len++] = pos.hash;

  const colour s = pos.side;
  const int rights = pos.castle_rights & pos.castling.keep[fi] & pos.castling.keep[ti];
  uint64_t hash =
      pos.hash ^ side_key ^ castle_key[pos.castle_rights ^ rights] ^ en_passant_file_key[pos.en_passant & 15];
  pos.side = s ^ 1;
  pos.last_mover = p;
  pos.castle_rights = rights;
  pos.en_passant = 0;
  pos.material_change_square = 0;

  // The captured man, if any: for en passant it stands behind the to-square. Its list index
  // is read before the mover takes over the to-square.
  const int ci = kind == move_en_passant ? ti ^ 8 : ti;
  const square c = kind == move_en_passant ? t ^ 16 : t;
  const piece x = pos.cells[c];
  u.taken_slot = pos.list_slot[c];

  const int32_t to = pst_word(k, ti), from = pst_word(k, fi);
  const uint64_t key = piece_key(k, fi) ^ piece_key(k, ti);
  if (kind_is_pawn(k)) {
    pos.halfmove_clock = 0;
    if (((t - f + 32) & ~64) == 0) {  // a double step
      const piece enemy_pawn = pawn_of_colour[s ^ 1];
      if (pos.cells[t - 1] == enemy_pawn || pos.cells[t + 1] == enemy_pawn) {
        pos.en_passant = (f + t) / 2;
        hash ^= en_passant_file_key[t & 15];
      }
    }
    if (kind == move_promotion) {
      pos.hash = hash;
      promote(pos, m, u, k, f, fi, t, ti, x);
      return;
    }
    relocate<true>(pos, p, k, f, fi, t, ti);
    pos.pawn_hash ^= key;
  } else {
    pos.halfmove_clock++;
    if (kind == move_castle) {
      pos.hash = hash;
      castle(pos, m, k, f);
      return;
    }
    relocate<false>(pos, p, k, f, fi, t, ti);
  }
  pos.pst_opening += opening_of(to) - opening_of(from);
  pos.pst_endgame += endgame_of(to) - endgame_of(from);
  pos.hash = hash ^ key;

  if (x != cell_empty) capture(pos, u, x, c, ci, t);
}

void board_unmake_move(position& pos, move m, const undo_record& u) {
  // Keys, sums, rights and clocks come back from the record as they were.
  static_cast<undo_state&>(pos) = u.saved;
  pos.history_len--;

  const int fi = move_from_index(m), ti = move_to_index(m);
  const square f = square_of_index[fi], t = square_of_index[ti];
  const int kind = move_kind(m);
  if (kind == move_promotion) {
    unpromote(pos, u, f, fi, t, ti);
    return;
  }
  if (kind == move_castle) {
    uncastle(pos, m, f);
    return;
  }
  const piece p = pos.cells[t];
  const int k = kind_of_piece[p];
  relocate(pos, p, k, t, ti, f, fi);
  if (u.did_capture) uncapture(pos, u);
}

void board_make_null(position& pos, null_undo& v) {
  const uint64_t hash = pos.hash;
  v.side = pos.side;
  v.en_passant = pos.en_passant;
  v.halfmove_clock = pos.halfmove_clock;
  v.material_change_square = pos.material_change_square;
  v.last_mover = pos.last_mover;
  v.hash = hash;
  pos.history[pos.history_len++] = hash;
  pos.hash = hash ^ side_key ^ en_passant_file_key[pos.en_passant & 15];
  pos.side ^= 1;
  pos.en_passant = 0;
  pos.halfmove_clock = 0;
  pos.material_change_square = 0;
  pos.last_mover = 0;
}

void board_unmake_null(position& pos, const null_undo& v) {
  pos.history_len--;
  pos.side = v.side;
  pos.en_passant = v.en_passant;
  pos.halfmove_clock = v.halfmove_clock;
  pos.material_change_square = v.material_change_square;
  pos.last_mover = v.last_mover;
  pos.hash = v.hash;
}
