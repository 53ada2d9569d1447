#include "eval/exchange.h"

#include <bit>

#include "board/attacks.h"
#include "eval/weights.h"

namespace {

constexpr int king_exchange_value = 10000;
constexpr int pawn_exchange_value = 100;

inline colour colour_of(piece p) { return (p & 3) - 1; }

// Every man of colour c that attacks the target on the current cells, pawns last. Men of one
// code keep the order of the piece list.
void attackers_collect(attacker_list& list, const position& pos, colour c, square target) {
  uint64_t hits = piece_attackers(pos, target, c) | (king_reach(target) & pos.kind_set[kind_white_king + c]);
  square found[16];
  int count = 0;
  for (; hits; hits &= hits - 1) {
    const square from = square_of_index[std::countr_zero(hits)];
    int i = count++;
    for (; i > 0 && pos.list_slot[found[i - 1]] > pos.list_slot[from]; --i) found[i] = found[i - 1];
    found[i] = from;
  }
  for (int i = 0; i < count; ++i) attacker_insert(list, found[i], pos);
  const square behind = target - pawn_step[c];
  if (pos.cells[behind + 1] == pawn_of_colour[c]) attacker_insert(list, behind + 1, pos);
  if (pos.cells[behind - 1] == pawn_of_colour[c]) attacker_insert(list, behind - 1, pos);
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

void hidden_attacker_add(attacker_list lists[2], const position& pos, square s, square target) {
  const int step = line_step[target - s];
  if (step == 0) return;
  const square behind = line_stop(pos.occupied, s, direction_of_step(-step));
  const int code = pos.cells[behind];
  if (code & slider_of_step[step]) attacker_insert(lists[colour_of(code)], behind, pos);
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
  const square from = move_from(m);
  const square to = move_to(m);
  int mover = pos.cells[from];
  const colour c = colour_of(mover);
  const colour o = c ^ 1;
  if (move_is_promotion(m)) mover = promotion_piece[(m >> 12) & 3] | ((to >> 4) == 11 ? flag_white : flag_black);
  int moved = piece_value[mover];

  attacker_list lists[2];
  lists[0].count = lists[1].count = 0;
  if (line_step[to - from] != 0) hidden_attacker_add(lists, pos, from, to);

  int gain = piece_value[pos.cells[to]];
  if (move_is_promotion(m)) gain += moved - pawn_exchange_value;
  if (move_kind(m) == move_en_passant) {
    gain += pawn_exchange_value;
    hidden_attacker_add(lists, pos, to ^ 16, to);
  }

  attackers_collect(lists[o], pos, o, to);
  if (lists[o].count == 0) return gain;

  attackers_collect(lists[c], pos, c, to);
  attacker_list& own = lists[c];
  for (int i = 0; i < own.count; ++i) {
    if (own.squares[i] != from) continue;
    for (int j = i + 1; j < own.count; ++j) own.squares[j - 1] = own.squares[j];
    --own.count;
    break;
  }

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
