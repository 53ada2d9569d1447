// SPDX-License-Identifier: GPL-3.0-or-later
// Attack tables by square difference, attack tests and the checkers of the side to move.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/geometry.h"
#include "board/position.h"
#include "board/rays.h"

// Tables by square difference d = t - f (-119..119), stored with an offset of 119.
constexpr int difference_offset = 119;
constexpr int difference_count = 239;

extern int32_t king_distance_table[difference_count];
extern int32_t line_step_table[difference_count];
extern int32_t attack_step_table[difference_count];
extern int32_t attacker_mask_table[difference_count];
extern int32_t slider_of_step_table[35];

// Indexed directly by a difference (or, for slider_of_step, by a step -17..17).
inline constexpr int32_t* king_distance = king_distance_table + difference_offset;  // -1: impossible
inline constexpr int32_t* line_step = line_step_table + difference_offset;          // 0: no line
inline constexpr int32_t* attack_step = attack_step_table + difference_offset;      // line step or jump
inline constexpr int32_t* attacker_mask = attacker_mask_table + difference_offset;  // piece flags
inline constexpr int32_t* slider_of_step = slider_of_step_table + 17;               // 32, 64 or 0

namespace attacks_detail {

// By square difference (offset 119): the direction of the line that joins the two squares,
// direction_none for a knight jump or no line at all.
inline constexpr auto line_direction_table = [] {
  std::array<int8_t, difference_count> table{};
  for (auto& direction : table) direction = direction_none;
  for (int direction = 0; direction < 8; direction++)
    for (int k = 1; k <= 7; k++) table[k * step_of_direction[direction] + difference_offset] = static_cast<int8_t>(direction);
  return table;
}();

}  // namespace attacks_detail

// Direction of the line from f to t as a function of t - f; direction_none off the lines.
constexpr int line_direction(int difference) {
  return attacks_detail::line_direction_table[difference + difference_offset];
}

// Whether the squares strictly between from and to are empty; the two squares must be on one
// line or a knight jump apart (a jump has nothing in between).
inline bool path_is_clear(const position& pos, square from, square to) {
  return (squares_between(from, to, line_direction(to - from)) & pos.occupied) == 0;
}

// Whether the man on from attacks to over the current cells.
inline bool man_reaches(const position& pos, square from, square to) {
  return (pos.cells[from] & attacker_mask[to - from]) && path_is_clear(pos, from, to);
}

namespace attacks_detail {

// By direction: the white kind, besides the queen, that slides along it.
inline constexpr auto slider_kind_of_direction = [] {
  std::array<int8_t, 8> table{};
  for (int direction = 0; direction < 8; direction++)
    table[direction] = direction_is_diagonal(direction) ? kind_white_bishop : kind_white_rook;
  return table;
}();

}  // namespace attacks_detail

// The bishops and queens (diagonal directions), or the rooks and queens, of colour c.
inline uint64_t line_sliders(const position& pos, colour c, int direction) {
  const uint64_t* sets = pos.kind_set + c;
  return sets[kind_white_queen] | sets[attacks_detail::slider_kind_of_direction[direction]];
}

// The one man of a non-empty set met first along the direction, as a set.
inline uint64_t nearest_bit(uint64_t hits, int direction) {
  return direction >= 4 ? hits & (0 - hits) : uint64_t{1} << (63 - std::countl_zero(hits));
}

// The rest of pin_step, once an enemy slider of the line (in `sliders`) stands behind the man:
// whether it is the first man behind and nothing stands between the man and its king.
int pin_step_confirm(const position& pos, square f, square king, int direction, uint64_t sliders);

// The line step j (from the man towards its king) when the man on f is the only one between its
// king and an enemy slider on that line (enemy_flag is the enemy's colour bit); 0 otherwise.
// Most men have no enemy slider of the line's kind behind them at all, so that is asked first.
inline int pin_step(const position& pos, square f, square king, int enemy_flag) {
  const int direction = line_direction(king - f);
  if (direction == direction_none) return 0;
  const uint64_t sliders = ray_mask(f, direction ^ 7) & line_sliders(pos, enemy_flag - 1, direction);
  return sliders ? pin_step_confirm(pos, f, king, direction, sliders) : 0;
}

namespace attacks_detail {

// [colour][square]: the squares from which a pawn of the colour attacks the square.
inline constexpr auto pawn_origin_table = [] {
  std::array<std::array<uint64_t, 256>, 2> table{};
  for (int c = 0; c < 2; c++)
    for (int t = 0; t < 256; t++) {
      if (!is_playing_square(t)) continue;
      for (int side : {1, -1}) {
        const int from = t - pawn_step[c] + side;
        if (is_playing_square(from)) table[c][t] |= square_bit(from);
      }
    }
  return table;
}();

}  // namespace attacks_detail

// The pawns of colour c that attack t, as a set of squares.
inline uint64_t pawn_attackers(const position& pos, square t, colour c) {
  return attacks_detail::pawn_origin_table[c][t] & pos.kind_set[kind_white_pawn + c];
}

// The bishops and queens of colour c on the diagonals through t, and its rooks and queens on
// the rank and file, whatever stands between.
inline uint64_t sliders_on_lines(const position& pos, square t, colour c) {
  const uint64_t* sets = pos.kind_set;
  const uint64_t queens = sets[kind_white_queen + c];
  return (diagonal_lines(t) & (sets[kind_white_bishop + c] | queens)) |
         (straight_lines(t) & (sets[kind_white_rook + c] | queens));
}

// The knights, bishops, rooks and queens of colour c that attack t (pawns and king left out),
// as a set of squares.
inline uint64_t piece_attackers(const position& pos, square t, colour c) {
  uint64_t hits = knight_reach(t) & pos.kind_set[kind_white_knight + c];
  uint64_t sliders = sliders_on_lines(pos, t, c);
  for (; sliders; sliders &= sliders - 1) {
    const square f = square_of_index[std::countr_zero(sliders)];
    if (path_is_clear(pos, f, t)) hits |= sliders & (0 - sliders);
  }
  return hits;
}

// The checkers of the king of the side to move.
struct check_set {
  int32_t count;          // 0, 1 or 2
  int32_t squares[3];     // in the order found, then 0
  int32_t directions[3];  // step from the king towards a sliding checker, 0 for pawn or knight; then 0
};

void distance_init();
void attack_tables_init();

// Whether any man of colour c attacks square t on the current cells.
bool square_attacked(const position& pos, square t, colour c);
// The same with the given men on the board (square_index bits) in place of the position's.
bool square_attacked_over(const position& pos, square t, colour c, uint64_t occupied);
// Number of men of colour c that attack square t.
int square_attacker_count(const position& pos, square t, colour c);
// Fills the checkers of the side to move's king (at most two are recorded).
void board_checkers(const position& pos, check_set& checks);
// Whether the side to move is in check.
bool board_in_check(const position& pos);
