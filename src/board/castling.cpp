// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/castling.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/position.h"

namespace {

// The squares of one rank from a to b, both included, as square_index bits.
uint64_t rank_span(square a, square b) {
  uint64_t bits = 0;
  for (square s = std::min(a, b); s <= std::max(a, b); s++) bits |= square_bit(s);
  return bits;
}

void fill_rule(castle_rule& rule, int right, square king_from, square rook_from, bool chess960) {
  const square home = (right >> 1) == white ? sq_a1 : sq_a8;
  const bool long_side = right & 1;
  rule.king_from = king_from;
  rule.rook_from = rook_from;
  rule.king_to = home + (long_side ? 2 : 6);
  rule.rook_to = home + (long_side ? 3 : 5);
  // Standard long castling: the king spans c1 to e1 and the rook a1 to d1; without their own
  // squares b1, c1 and d1 remain, so b1 must be empty though the king never crosses it.
  rule.must_be_empty = (rank_span(king_from, rule.king_to) | rank_span(rook_from, rule.rook_to)) &
                       ~(square_bit(king_from) | square_bit(rook_from));
  int n = 0;
  const int step = rule.king_to > king_from ? 1 : -1;
  // A Chess960 king may already stand on its target. Without the first condition the walk would
  // start at the square beside it and move away, never meeting king_to.
  for (square s = king_from + step; king_from != rule.king_to && s != rule.king_to; s += step) rule.passing[n++] = s;
  rule.passing[n] = 0;
  rule.code = make_move_code(king_from, chess960 ? rook_from : rule.king_to, move_castle);
}

}  // namespace

void castling_set_standard(position& pos) {
  castling_rules& c = pos.castling;
  c = castling_rules{};
  const square rooks[4] = {sq_h1, sq_a1, sq_h8, sq_a8};
  for (int right = 0; right < 4; right++)
    fill_rule(c.rules[right], right, (right >> 1) == white ? sq_e1 : sq_e8, rooks[right], false);
  for (int i = 0; i < 64; i++) c.keep[i] = static_cast<uint8_t>(castle_keep[square_of_index[i]]);
  c.chess960 = false;
}

void castling_set_chess960(position& pos, const square rook_from[4]) {
  castling_rules& c = pos.castling;
  c = castling_rules{};
  for (int i = 0; i < 64; i++) c.keep[i] = 15;
  for (int right = 0; right < 4; right++) {
    if (rook_from[right] == 0) continue;
    // The king is read from the position, so its lists must be built before this call.
    const square king = king_square(pos, right >> 1);
    fill_rule(c.rules[right], right, king, rook_from[right], true);
    // A king move loses both rights of its colour, a rook move only its own: for black 3 << 2 is
    // 12, and 15 becomes 3.
    c.keep[index_of_square[king]] &= static_cast<uint8_t>(~(3 << (right & 2)));
    c.keep[index_of_square[rook_from[right]]] &= static_cast<uint8_t>(~(1 << right));
  }
  c.chess960 = true;
}

bool castle_target_safe(const position& pos, move m) {
  const colour s = pos.side;
  const castle_rule& rule = pos.castling.rules[castle_right_of(s, m)];
  // With king d1 and rook b1 castling long, an enemy rook on a1 attacks c1 only once b1 is
  // vacated.
  const uint64_t lifted = square_bit(rule.king_from) | square_bit(rule.rook_from);
  return !square_attacked_over(pos, rule.king_to, s ^ 1, pos.occupied & ~lifted);
}
