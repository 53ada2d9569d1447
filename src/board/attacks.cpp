// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/attacks.h"

#include <bit>
#include <cstdlib>
#include <utility>

#include "board/position.h"

// Answers which men attack a square, and fills the lookups keyed by the difference of two squares.
// square_attacker_count and board_checkers read those lookups, so distance_init and
// attack_tables_init have to run before them. square_attacked and square_attacked_over share one
// test on square sets that stops at the first attacker, while board_checkers records up to two
// attackers of the king for the evasion generator.
int32_t king_distance_table[difference_count];
int32_t line_step_table[difference_count];
int32_t attack_step_table[difference_count];
int32_t attacker_mask_table[difference_count];
int32_t slider_of_step_table[35];

void distance_init() {
  for (int i = 0; i < difference_count; i++) king_distance_table[i] = -1;
  for (int dr = -7; dr <= 7; dr++)
    for (int df = -7; df <= 7; df++) {
      int ar = std::abs(dr), af = std::abs(df);
      // Files differ by at most 7 and a rank is 16, so each pair has its own slot: one rank up and
      // seven files left is 16 - 7 = 9, distance 7. A difference of 8 keeps its -1.
      king_distance[16 * dr + df] = ar > af ? ar : af;
    }
}

void attack_tables_init() {
  for (int i = 0; i < difference_count; i++) {
    line_step_table[i] = 0;
    attack_step_table[i] = 0;
    attacker_mask_table[i] = 0;
  }
  for (int i = 0; i < 35; i++) slider_of_step_table[i] = 0;

  attacker_mask[-17] |= flag_black_pawn;
  attacker_mask[-15] |= flag_black_pawn;
  attacker_mask[15] |= flag_white_pawn;
  attacker_mask[17] |= flag_white_pawn;
  for (const int32_t* j = knight_jumps; *j; j++) {
    attack_step[*j] = *j;
    attacker_mask[*j] |= flag_knight;
  }
  for (int pass = 0; pass < 2; pass++) {
    const int32_t* steps = pass == 0 ? bishop_steps : rook_steps;
    int32_t flag = pass == 0 ? flag_bishop : flag_rook;
    for (; *steps; steps++) {
      int s = *steps;
      slider_of_step[s] |= flag;
      // Seven steps span the board, and 7 * 17 = 119 is the last difference the tables hold. Flags
      // are OR-ed in because the one-step diagonals already carry pawn flags.
      for (int k = 1; k <= 7; k++) {
        line_step[k * s] = s;
        attack_step[k * s] = s;
        attacker_mask[k * s] |= flag;
      }
    }
  }
  for (const int32_t* s = king_steps; *s; s++) attacker_mask[*s] |= flag_king;
}

int pin_step_confirm(const position& pos, square f, square king, int direction, uint64_t sliders) {
  if (squares_between(f, king, direction) & pos.occupied) return 0;
  // `sliders` must not be empty: its men stand on this ray, so nearest_bit has a bit to find.
  // direction ^ 7 points away from the king.
  const uint64_t behind = ray_mask(f, direction ^ 7) & pos.occupied;
  return (nearest_bit(behind, direction ^ 7) & sliders) ? step_of_direction[direction] : 0;
}

namespace {

// The attack test over a given set of men, inlined into both of its callers.
[[gnu::always_inline]] inline bool attacked_over(const position& pos, square t, colour c, uint64_t occupied) {
  const uint64_t* sets = pos.kind_set;
  if (pawn_attackers(pos, t, c) | (king_reach(t) & sets[kind_white_king + c]) |
      (knight_reach(t) & sets[kind_white_knight + c]))
    return true;
  // A slider on one of the square's lines attacks it when nothing stands between.
  uint64_t sliders = sliders_on_lines(pos, t, c);
  for (; sliders; sliders &= sliders - 1) {
    const square f = square_of_index[std::countr_zero(sliders)];
    // `occupied` supplies only the blockers. Attackers still come from the position's own sets, so
    // a man left out of it opens lines but goes on attacking.
    if ((squares_between(f, t, line_direction(t - f)) & occupied) == 0) return true;
  }
  return false;
}

}  // namespace

bool square_attacked(const position& pos, square t, colour c) { return attacked_over(pos, t, c, pos.occupied); }

bool square_attacked_over(const position& pos, square t, colour c, uint64_t occupied) {
  return attacked_over(pos, t, c, occupied);
}

int square_attacker_count(const position& pos, square t, colour c) {
  const int32_t* cells = pos.cells;
  square b = t - pawn_step[c];
  int count = (cells[b + 1] == pawn_of_colour[c]) + (cells[b - 1] == pawn_of_colour[c]);
  // An attacker screened by another man is not counted, since man_reaches wants a clear path.
  for (const int32_t* list = pos.piece_list[c]; *list; list++) count += man_reaches(pos, *list, t);
  return count;
}

void board_checkers(const position& pos, check_set& checks) {
  const colour o = pos.side ^ 1;
  const square king = king_square(pos, pos.side);
  const uint64_t pawns = pawn_attackers(pos, king, o);
  uint64_t hits = piece_attackers(pos, king, o);
  // Most nodes are not in check.
  if ((pawns | hits) == 0) {
    checks.count = 0;
    checks.squares[0] = 0;
    checks.directions[0] = 0;
    return;
  }
  int n = 0;
  // Set-up refuses more than two checkers, so the record never overflows; the bound keeps it so.
  auto record = [&](square s, int direction) {
    if (n < 2) {
      checks.squares[n] = s;
      checks.directions[n] = direction;
      n++;
    }
  };
  // Pawn checkers first, the one on the higher file (the higher square) first.
  if (pawns) {
    record(square_of_index[63 - std::countl_zero(pawns)], 0);
    if (pawns & (pawns - 1)) record(square_of_index[std::countr_zero(pawns)], 0);
  }
  // Piece checkers in the order of the piece list; set-up allows at most two checkers.
  square found[2];
  int found_count = 0;
  for (; hits && found_count < 2; hits &= hits - 1) found[found_count++] = square_of_index[std::countr_zero(hits)];
  if (found_count == 2 && pos.list_slot[found[1]] < pos.list_slot[found[0]]) std::swap(found[0], found[1]);
  for (int i = 0; i < found_count; i++) {
    square f = found[i];
    // line_step leads from the checker to the king, hence the minus sign: a rook on e8 against a
    // king on e1 gives -112, step -16, stored as 16.
    record(f, (pos.cells[f] & mask_slider) ? -line_step[king - f] : 0);
  }
  checks.count = n;
  // With one checker this zeroes slot 1, whose direction movegen_evasions reads whatever the
  // count.
  checks.squares[n] = 0;
  checks.directions[n] = 0;
}

bool board_in_check(const position& pos) {
  return square_attacked(pos, king_square(pos, pos.side), pos.side ^ 1);
}
