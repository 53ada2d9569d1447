// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/exchange.h"

#include <bit>

#include "board/attacks.h"
#include "eval/weights.h"

namespace {

constexpr int king_exchange_value = 10000;
constexpr int pawn_exchange_value = 100;

inline colour colour_of(piece p) { return (p & 3) - 1; }


// Appends the men of a set of one piece code in the order of their piece list.
inline void append_in_list_order(square* out, int& count, uint64_t men, const position& pos) {
  const int first = count;
  for (; men; men &= men - 1) {
    const square s = square_of_index[std::countr_zero(men)];
    int i = count++;
    for (; i > first && pos.list_slot[out[i - 1]] > pos.list_slot[s]; --i) out[i] = out[i - 1];
    out[i] = s;
  }
}

// Every man of colour c, other than the one on `skip` (0 for none), that attacks the target on
// the current cells, put into the list as if inserted one by one: the pieces in the order of the
// piece list, then the pawn on the higher file, then the one on the lower file. The pieces are
// gathered from the sets by descending code, which is the order the list keeps.
void attackers_collect(attacker_list& list, const position& pos, colour c, square target, square skip) {
  const uint64_t* sets = pos.kind_set;
  const uint64_t keep = skip ? ~square_bit(skip) : ~uint64_t{0};
  const uint64_t queens = sets[kind_white_queen + c];
  const uint64_t rooks = sets[kind_white_rook + c];
  const uint64_t bishops = sets[kind_white_bishop + c];
  uint64_t lined = sliders_on_lines(pos, target, c) & keep;
  uint64_t sliders = 0;
  for (; lined; lined &= lined - 1)
    if (path_is_clear(pos, square_of_index[std::countr_zero(lined)], target)) sliders |= lined & (0 - lined);
  const uint64_t king = king_reach(target) & sets[kind_white_king + c] & keep;
  const uint64_t knights = knight_reach(target) & sets[kind_white_knight + c] & keep;
  const uint64_t pieces = king | sliders | knights;
  // The new men go after the ones already listed; the two runs are merged below.
  const int held = list.count;
  square* found = list.squares + held;
  int count = 0;
  if ((pieces & (pieces - 1)) == 0) {
    // None or one: no order to keep.
    if (pieces) found[count++] = square_of_index[std::countr_zero(pieces)];
  } else {
    if (king) found[count++] = square_of_index[std::countr_zero(king)];
    append_in_list_order(found, count, sliders & queens, pos);
    append_in_list_order(found, count, sliders & rooks, pos);
    append_in_list_order(found, count, sliders & bishops, pos);
    append_in_list_order(found, count, knights, pos);
  }
  if (held != 0 && count != 0) {
    // Men already listed (hidden ones) stay ahead of new men of the same code. The merge writes
    // behind its read position in the new run, so only the held men need a copy.
    square early[32];
    for (int i = 0; i < held; ++i) early[i] = list.squares[i];
    int i = 0, j = 0, k = 0;
    while (i < held && j < count)
      list.squares[k++] = pos.cells[early[i]] >= pos.cells[found[j]] ? early[i++] : found[j++];
    while (i < held) list.squares[k++] = early[i++];
  }
  list.count = held + count;

  // Pawns have the lowest code, so they go last, after any man already listed.
  const square behind = target - pawn_step[c];
  const int pawn = pawn_of_colour[c];
  if (pos.cells[behind + 1] == pawn && behind + 1 != skip) list.squares[list.count++] = behind + 1;
  if (pos.cells[behind - 1] == pawn && behind - 1 != skip) list.squares[list.count++] = behind - 1;
}

// Whether a man of colour c could reach the target on some board: a pawn, knight or king that
// attacks it, or a bishop, rook or queen on one of its lines whatever stands in between.
inline bool target_in_reach(const position& pos, colour c, square target) {
  const uint64_t* sets = pos.kind_set;
  return ((knight_reach(target) & sets[kind_white_knight + c]) | (king_reach(target) & sets[kind_white_king + c]) |
          sliders_on_lines(pos, target, c) | pawn_attackers(pos, target, c)) != 0;
}

// Takes the least valuable attacker off the list.
inline square attacker_take(attacker_list& list) { return list.squares[--list.count]; }

}  // namespace

void attacker_insert(attacker_list& list, square s, const position& pos) {
  const int code = pos.cells[s];
  int i = list.count;
  while (i > 0 && pos.cells[list.squares[i - 1]] < code) {
    list.squares[i] = list.squares[i - 1];
    --i;
  }
  list.squares[i] = s;
  ++list.count;
}

void hidden_attacker_add(attacker_list lists[2], const position& pos, square q, square target) {
  const int direction = line_direction(q - target);
  if (direction == direction_none) return;
  const uint64_t hits = ray_mask(q, direction) & pos.occupied;
  if (hits == 0) return;
  const square behind = nearest_on_ray(hits, direction);
  const int code = pos.cells[behind];
  if (code & (direction_is_diagonal(direction) ? flag_bishop : flag_rook))
    attacker_insert(lists[colour_of(code)], behind, pos);
}

int exchange_reply(attacker_list lists[2], const position& pos, colour c, square target, int value) {
  if (lists[c].count == 0) return 0;
  const square q = attacker_take(lists[c]);
  if (q == 0) return 0;
  hidden_attacker_add(lists, pos, q, target);
  if (value == king_exchange_value) return king_exchange_value;  // the last capture left a king en prise
  int recapturer = piece_value[pos.cells[q]];
  if (recapturer == pawn_exchange_value && back_rank_flag[target]) {
    value += 900;  // the pawn promotes as it captures
    recapturer = 1000;
  }
  const int gain = value - exchange_reply(lists, pos, c ^ 1, target, recapturer);
  return gain > 0 ? gain : 0;
}

int exchange_value(move m, const position& pos) {
  // A legal castle takes nothing and leaves its king on a square no man attacks; its to-square
  // in Chess960 is the king's own rook, which must not count as a capture.
  if (move_kind(m) == move_castle) return 0;
  const square from = move_from(m);
  const square to = move_to(m);
  int mover = pos.cells[from];
  const colour c = colour_of(mover);
  const colour o = c ^ 1;
  if (move_is_promotion(m)) mover = promotion_piece[(m >> 12) & 3] | ((to >> 4) == 11 ? flag_white : flag_black);
  int moved = piece_value[mover];

  int gain = piece_value[pos.cells[to]];
  if (move_is_promotion(m)) gain += moved - pawn_exchange_value;
  if (move_kind(m) == move_en_passant) gain += pawn_exchange_value;

  // No man of o near enough to take back (a slider on a line of the target counts, even one
  // hidden behind the mover): the gain stands.
  if (!target_in_reach(pos, o, to)) return gain;

  attacker_list lists[2];
  lists[0].count = lists[1].count = 0;
  hidden_attacker_add(lists, pos, from, to);
  if (move_kind(m) == move_en_passant) hidden_attacker_add(lists, pos, to ^ 16, to);

  attackers_collect(lists[o], pos, o, to, 0);
  if (lists[o].count == 0) return gain;

  // The mover is already on its way: it is left out of its own side's list.
  attackers_collect(lists[c], pos, c, to, from);

  const square q = attacker_take(lists[o]);
  hidden_attacker_add(lists, pos, q, to);
  if (moved == king_exchange_value) return gain - king_exchange_value;  // the king walks into an attack

  int recapturer = piece_value[pos.cells[q]];
  if (recapturer == pawn_exchange_value && back_rank_flag[to]) {
    moved += 900;
    recapturer = 1000;
  }
  int loss = moved - exchange_reply(lists, pos, c, to, recapturer);
  if (loss < 0) loss = 0;
  return gain - loss;
}

bool capture_not_losing(move m, const position& pos) {
  if (move_kind(m) == move_en_passant) return true;
  if (move_is_promotion(m) && (m & 0xF000) != move_promote_queen) return false;
  const square to = move_to(m);
  if (pos.cells[to] == cell_empty) return exchange_value(m, pos) >= 0;
  if (!move_is_promotion(m) && piece_value[pos.cells[to]] < piece_value[pos.cells[move_from(m)]])
    return exchange_value(m, pos) >= 0;
  return true;
}
