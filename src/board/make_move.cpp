#include "board/make_move.h"

#include "board/keys.h"
#include "board/rays.h"
#include "eval/weights.h"

namespace {

inline colour colour_of(piece p) { return (p & 3) - 1; }

inline int32_t* list_of(position& pos, piece p, int32_t*& length) {
  colour c = colour_of(p);
  if (p & mask_pawn) {
    length = &pos.pawn_list_len[c];
    return pos.pawn_list[c];
  }
  length = &pos.piece_list_len[c];
  return pos.piece_list[c];
}

inline void toggle_pawn_bit(position& pos, piece pawn, square s) {
  colour c = colour_of(pawn);
  pos.pawn_rank_bits[c][s & 15] ^= 1 << (((s >> 4) ^ rank_flip[c]) - 4);
}

// Takes the man p on s out of its list, closing the gap so the order of the rest is kept.
void list_remove(position& pos, piece p, square s) {
  int32_t* length;
  int32_t* list = list_of(pos, p, length);
  int i = pos.list_slot[s];
  pos.list_slot[s] = -1;
  int last = *length - 1;
  for (; i < last; i++) {
    list[i] = list[i + 1];
    pos.list_slot[list[i]] = i;
  }
  list[last] = 0;
  *length = last;
  if (p & mask_pawn) toggle_pawn_bit(pos, p, s);
}

// Puts the man p on s into its list at index i.
void list_insert(position& pos, piece p, square s, int i) {
  int32_t* length;
  int32_t* list = list_of(pos, p, length);
  int n = *length;
  list[n + 1] = 0;
  for (int k = n; k > i; k--) {
    list[k] = list[k - 1];
    pos.list_slot[list[k]] = k;
  }
  list[i] = s;
  pos.list_slot[s] = i;
  *length = n + 1;
  if (p & mask_pawn) toggle_pawn_bit(pos, p, s);
}

// Moves the man p from a to b, keeping its list index.
inline void relocate(position& pos, piece p, square a, square b) {
  pos.cells[a] = cell_empty;
  pos.cells[b] = p;
  pos.occupied ^= square_bit(a) | square_bit(b);
  pos.kind_set[kind_of_piece[p]] ^= square_bit(a) | square_bit(b);
  int slot = pos.list_slot[a];
  pos.list_slot[b] = slot;
  pos.list_slot[a] = -1;
  colour c = colour_of(p);
  if (p & mask_pawn) {
    pos.pawn_list[c][slot] = b;
    toggle_pawn_bit(pos, p, a);
    toggle_pawn_bit(pos, p, b);
  } else {
    pos.piece_list[c][slot] = b;
  }
}

inline void add_pst(position& pos, int kind, square s, int sign) {
  const pst_pair& entry = pst[kind][index_of_square[s]];
  pos.pst_opening += sign * entry.opening;
  pos.pst_endgame += sign * entry.endgame;
}

// Takes the man x (of kind k and colour c) off square q: a captured man, or a pawn
// that promotes. Counts, sums and all three keys follow.
inline void take_off(position& pos, piece x, int k, square q, colour c) {
  pos.cells[q] = cell_empty;
  pos.occupied ^= square_bit(q);
  pos.kind_set[k] ^= square_bit(q);
  list_remove(pos, x, q);
  pos.men_count--;
  pos.kind_count[k]--;
  pos.material_sum[c] -= piece_value[x];
  add_pst(pos, k, q, -1);
  const uint64_t key = piece_square_key(k, q);
  pos.hash ^= key;
  if (x & mask_pawn) pos.pawn_hash ^= key;
  pos.material_hash ^= random_keys[16 * k + pos.kind_count[k]];
}

// The rook's squares of a castle, chosen by the king's destination.
inline void castle_rook_squares(square king_to, square& rook_from, square& rook_to) {
  switch (king_to) {
    case sq_g1: rook_from = sq_h1; rook_to = sq_f1; break;
    case sq_c1: rook_from = sq_a1; rook_to = sq_d1; break;
    case sq_g8: rook_from = sq_h8; rook_to = sq_f8; break;
    default: rook_from = sq_a8; rook_to = sq_d8; break;
  }
}

}  // namespace

void board_make_move(position& pos, move m, undo_record& u) {
  u.did_capture = false;
  u.side = pos.side;
  u.castle_rights = pos.castle_rights;
  u.en_passant = pos.en_passant;
  u.halfmove_clock = pos.halfmove_clock;
  u.material_change_square = pos.material_change_square;
  u.last_mover = pos.last_mover;
  u.pst_opening = pos.pst_opening;
  u.pst_endgame = pos.pst_endgame;
  u.hash = pos.hash;
  u.pawn_hash = pos.pawn_hash;
  u.material_hash = pos.material_hash;

  square f = move_from(m), t = move_to(m);
  piece p = pos.cells[f];
  colour s = pos.side, o = s ^ 1;
  pos.last_mover = p;

  pos.history[pos.history_len++] = pos.hash;
  pos.side = o;
  pos.hash ^= side_key;

  int rights = pos.castle_rights & castle_keep[f] & castle_keep[t];
  pos.hash ^= castle_key[pos.castle_rights ^ rights];
  pos.castle_rights = rights;

  if (pos.en_passant) {
    pos.hash ^= en_passant_key(pos.en_passant);
    pos.en_passant = 0;
  }
  bool is_pawn = (p & mask_pawn) != 0;
  if (is_pawn && (t - f == 32 || t - f == -32)) {
    piece enemy_pawn = pawn_of_colour[o];
    if (pos.cells[t - 1] == enemy_pawn || pos.cells[t + 1] == enemy_pawn) {
      pos.en_passant = (f + t) / 2;
      pos.hash ^= en_passant_key(t);
    }
  }
  pos.halfmove_clock = is_pawn ? 0 : pos.halfmove_clock + 1;
  pos.material_change_square = 0;

  square c = move_kind(m) == move_en_passant ? t ^ 16 : t;
  piece x = pos.cells[c];
  if (x != cell_empty) {
    int k = kind_of_piece[x];
    u.did_capture = true;
    u.taken_square = c;
    u.taken_piece = x;
    u.taken_slot = pos.list_slot[c];
    take_off(pos, x, k, c, o);
    pos.halfmove_clock = 0;
    pos.material_change_square = t;
  }

  int k = kind_of_piece[p];
  if (move_is_promotion(m)) {
    u.pawn_slot = pos.list_slot[f];
    take_off(pos, p, k, f, s);

    piece q = promotion_piece[(m >> 12) & 3] | ((t >> 4) == 11 ? flag_white : flag_black);
    int n = kind_of_piece[q];
    // The new man goes after every man of at least its code: a new queen after the queens.
    int i = pos.piece_list_len[s];
    while (i > 0 && pos.cells[pos.piece_list[s][i - 1]] < q) i--;
    pos.cells[t] = q;
    pos.occupied |= square_bit(t);
    pos.kind_set[n] |= square_bit(t);
    list_insert(pos, q, t, i);
    pos.men_count++;
    pos.kind_count[n]++;
    pos.material_sum[s] += piece_value[q];
    add_pst(pos, n, t, 1);
    pos.hash ^= piece_square_key(n, t);
    pos.material_hash ^= random_keys[16 * n + pos.kind_count[n] - 1];
    pos.material_change_square = t;
    return;
  }

  relocate(pos, p, f, t);
  add_pst(pos, k, t, 1);
  add_pst(pos, k, f, -1);
  uint64_t key = piece_square_key(k, f) ^ piece_square_key(k, t);
  pos.hash ^= key;
  if (is_pawn) pos.pawn_hash ^= key;

  if (move_kind(m) == move_castle) {
    square rook_from, rook_to;
    castle_rook_squares(t, rook_from, rook_to);
    piece rook = s == white ? white_rook : black_rook;
    int rook_kind = kind_of_piece[rook];
    relocate(pos, rook, rook_from, rook_to);
    add_pst(pos, rook_kind, rook_to, 1);
    add_pst(pos, rook_kind, rook_from, -1);
    pos.hash ^= piece_square_key(rook_kind, rook_from) ^ piece_square_key(rook_kind, rook_to);
  }
}

void board_unmake_move(position& pos, move m, const undo_record& u) {
  square f = move_from(m), t = move_to(m);
  piece p = pos.cells[t];
  colour s = u.side;

  if (move_kind(m) == move_castle) {
    square rook_from, rook_to;
    castle_rook_squares(t, rook_from, rook_to);
    relocate(pos, s == white ? white_rook : black_rook, rook_to, rook_from);
  }
  if (move_is_promotion(m)) {
    pos.cells[t] = cell_empty;
    pos.occupied ^= square_bit(t);
    pos.kind_set[kind_of_piece[p]] ^= square_bit(t);
    list_remove(pos, p, t);
    pos.men_count--;
    pos.kind_count[kind_of_piece[p]]--;
    pos.material_sum[s] -= piece_value[p];
    piece pawn = pawn_of_colour[s];
    pos.cells[f] = pawn;
    pos.occupied |= square_bit(f);
    pos.kind_set[kind_of_piece[pawn]] |= square_bit(f);
    list_insert(pos, pawn, f, u.pawn_slot);
    pos.men_count++;
    pos.kind_count[kind_of_piece[pawn]]++;
    pos.material_sum[s] += piece_value[pawn];
  } else {
    relocate(pos, p, t, f);
  }
  if (u.did_capture) {
    piece x = u.taken_piece;
    pos.cells[u.taken_square] = x;
    pos.occupied |= square_bit(u.taken_square);
    pos.kind_set[kind_of_piece[x]] |= square_bit(u.taken_square);
    list_insert(pos, x, u.taken_square, u.taken_slot);
    pos.men_count++;
    pos.kind_count[kind_of_piece[x]]++;
    pos.material_sum[colour_of(x)] += piece_value[x];
  }

  pos.side = u.side;
  pos.castle_rights = u.castle_rights;
  pos.en_passant = u.en_passant;
  pos.halfmove_clock = u.halfmove_clock;
  pos.material_change_square = u.material_change_square;
  pos.last_mover = u.last_mover;
  pos.pst_opening = u.pst_opening;
  pos.pst_endgame = u.pst_endgame;
  pos.hash = u.hash;
  pos.pawn_hash = u.pawn_hash;
  pos.material_hash = u.material_hash;
  pos.history_len--;
}

void board_make_null(position& pos, null_undo& v) {
  v.side = pos.side;
  v.en_passant = pos.en_passant;
  v.halfmove_clock = pos.halfmove_clock;
  v.material_change_square = pos.material_change_square;
  v.last_mover = pos.last_mover;
  v.hash = pos.hash;
  pos.history[pos.history_len++] = pos.hash;
  pos.hash ^= side_key;
  pos.side ^= 1;
  if (pos.en_passant) {
    pos.hash ^= en_passant_key(pos.en_passant);
    pos.en_passant = 0;
  }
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
