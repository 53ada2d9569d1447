#include "board/attacks.h"

#include <bit>
#include <cstdlib>
#include <utility>

#include "board/position.h"

int32_t king_distance_table[difference_count];
int32_t line_step_table[difference_count];
int32_t attack_step_table[difference_count];
int32_t attacker_mask_table[difference_count];
int32_t slider_of_step_table[35];
int32_t zone_kind_of_piece[256];
int32_t king_zone_steps[4][difference_count][4];
int32_t king_zone_reach[4][difference_count][4];

void distance_init() {
  for (int i = 0; i < difference_count; i++) king_distance_table[i] = -1;
  for (int dr = -7; dr <= 7; dr++)
    for (int df = -7; df <= 7; df++) {
      int ar = std::abs(dr), af = std::abs(df);
      king_distance[16 * dr + df] = ar > af ? ar : af;
    }
}

namespace {

int32_t zone_counts[4][difference_count];

void zone_offer(int zone_kind, int difference, int displacement) {
  int index = difference + difference_offset;
  int32_t* list = king_zone_steps[zone_kind][index];
  int32_t& count = zone_counts[zone_kind][index];
  for (int i = 0; i < count; i++)
    if (list[i] == displacement) return;
  if (count >= 2) return;
  list[count++] = displacement;
}

// First square along each step (ignoring other men) that touches the king.
void zone_slider_lines(int zone_kind, const int32_t* steps, square king, square from) {
  for (; *steps; steps++) {
    for (square q = from + *steps; is_playing_square(q); q += *steps) {
      if (king_distance[king - q] == 1) {
        zone_offer(zone_kind, king - from, q - from);
        break;
      }
    }
  }
}

}  // namespace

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
      for (int k = 1; k <= 7; k++) {
        line_step[k * s] = s;
        attack_step[k * s] = s;
        attacker_mask[k * s] |= flag;
      }
    }
  }
  for (const int32_t* s = king_steps; *s; s++) attacker_mask[*s] |= flag_king;

  for (int p = 0; p < 256; p++) zone_kind_of_piece[p] = -1;
  for (int c = 0; c < 2; c++) {
    zone_kind_of_piece[white_knight + c] = 0;
    zone_kind_of_piece[white_bishop + c] = 1;
    zone_kind_of_piece[white_rook + c] = 2;
    zone_kind_of_piece[white_queen + c] = 3;
  }

  for (auto& kind : king_zone_steps)
    for (auto& list : kind)
      for (auto& slot : list) slot = 0;
  for (auto& kind : zone_counts)
    for (auto& count : kind) count = 0;
  for (square king = 0; king < 256; king++) {
    if (!is_playing_square(king)) continue;
    for (square from = 0; from < 256; from++) {
      if (!is_playing_square(from)) continue;
      for (const int32_t* j = knight_jumps; *j; j++) {
        square q = from + *j;
        if (is_playing_square(q) && king_distance[king - q] == 1) zone_offer(0, king - from, *j);
      }
      zone_slider_lines(1, bishop_steps, king, from);
      zone_slider_lines(2, rook_steps, king, from);
      zone_slider_lines(3, king_steps, king, from);
    }
  }

  for (auto& kind : king_zone_reach)
    for (auto& list : kind)
      for (auto& slot : list) slot = 0;
  for (int kind = 1; kind < 4; kind++)
    for (int difference = -difference_offset; difference <= difference_offset; difference++) {
      const int32_t* displacements = king_zone_list(kind, difference);
      int32_t* reach = king_zone_reach[kind][difference + difference_offset];
      for (int i = 0; displacements[i]; i++) {
        const int step = line_step[displacements[i]];
        int k = step;
        while (king_distance[difference - k] > 2) k += step;
        reach[i] = k;
      }
    }
}

int pin_step_confirm(const position& pos, square f, square king, int direction, uint64_t sliders) {
  if (squares_between(f, king, direction) & pos.occupied) return 0;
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
    record(f, (pos.cells[f] & mask_slider) ? -line_step[king - f] : 0);
  }
  checks.count = n;
  checks.squares[n] = 0;
  checks.directions[n] = 0;
}

bool board_in_check(const position& pos) {
  return square_attacked(pos, king_square(pos, pos.side), pos.side ^ 1);
}
