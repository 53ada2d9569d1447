// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of the board as 64-bit square sets (bit = square_index), so that the first man on a
// line or the emptiness of the squares between two men is found without stepping cell by cell.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/geometry.h"

// Line directions, in the order of the king's steps: 0..3 lower the square, 4..7 raise it, and
// direction 7 - d is the opposite of d. Direction 8 stands for "no line" (its rays are empty).
constexpr int direction_none = 8;
inline constexpr const int32_t* step_of_direction = king_steps;
// The bishop's directions are 0, 2, 5 and 7, the rook's 1, 3, 4 and 6.
constexpr bool direction_is_diagonal(int direction) { return (0xA5 >> direction) & 1; }
// The slider flag of the men that slide along a direction besides the queen (bishop or rook).
constexpr int slider_of_direction(int direction) {
  return direction_is_diagonal(direction) ? flag_bishop : flag_rook;
}
inline constexpr int32_t bishop_directions[4] = {0, 2, 5, 7};
inline constexpr int32_t rook_directions[4] = {1, 3, 4, 6};

// square_index of a playing square, computed without a table.
constexpr int square_index_of(square s) { return (s >> 4) * 8 + (s & 15) - 36; }
constexpr uint64_t square_bit(square s) { return uint64_t{1} << square_index_of(s); }

namespace rays_detail {

// [square][direction]: the playing squares passed from the square along the direction, the
// square itself excluded. Rows 8..15 of a square stay empty, so d ^ 7 of direction_none is empty too.
inline constexpr auto ray_table = [] {
  std::array<std::array<uint64_t, 16>, 256> table{};
  for (int s = 0; s < 256; s++) {
    if (!is_playing_square(s)) continue;
    for (int d = 0; d < 8; d++)
      for (int t = s + step_of_direction[d]; is_playing_square(t); t += step_of_direction[d])
        table[s][d] |= square_bit(t);
  }
  return table;
}();

// [square]: the squares a zero-terminated step list reaches from the square in one step
// (knight or king).
constexpr std::array<uint64_t, 256> reach_of_steps(const int32_t* steps) {
  std::array<uint64_t, 256> table{};
  for (int s = 0; s < 256; s++)
    if (is_playing_square(s))
      for (const int32_t* step = steps; *step; step++)
        if (is_playing_square(s + *step)) table[s] |= square_bit(s + *step);
  return table;
}
inline constexpr auto knight_reach_table = reach_of_steps(knight_jumps);
inline constexpr auto king_reach_table = reach_of_steps(king_steps);

// [square]: every square on the square's diagonals, or on its rank and file.
constexpr std::array<uint64_t, 256> lines_of(bool diagonal) {
  std::array<uint64_t, 256> table{};
  for (int s = 0; s < 256; s++)
    for (int d = 0; d < 8; d++)
      if (direction_is_diagonal(d) == diagonal) table[s] |= ray_table[s][d];
  return table;
}
inline constexpr auto diagonal_lines_table = lines_of(true);
inline constexpr auto straight_lines_table = lines_of(false);

// [square][direction]: the edge cell where the line from the square runs off the board.
inline constexpr auto ray_end_table = [] {
  std::array<std::array<int16_t, 8>, 256> table{};
  for (int s = 0; s < 256; s++) {
    if (!is_playing_square(s)) continue;
    for (int d = 0; d < 8; d++) {
      int t = s + step_of_direction[d];
      while (is_playing_square(t)) t += step_of_direction[d];
      table[s][d] = static_cast<int16_t>(t);
    }
  }
  return table;
}();

// [square][direction]: how many playing squares the line from the square passes.
inline constexpr auto ray_length_table = [] {
  std::array<std::array<int8_t, 8>, 256> table{};
  for (int s = 0; s < 256; s++) {
    if (!is_playing_square(s)) continue;
    for (int d = 0; d < 8; d++)
      for (int t = s + step_of_direction[d]; is_playing_square(t); t += step_of_direction[d]) table[s][d]++;
  }
  return table;
}();

// Direction of each step -17..17 (stored with an offset of 17), direction_none for the others.
inline constexpr auto direction_table = [] {
  std::array<int8_t, 35> table{};
  for (auto& d : table) d = direction_none;
  for (int d = 0; d < 8; d++) table[step_of_direction[d] + 17] = static_cast<int8_t>(d);
  return table;
}();

}  // namespace rays_detail

// Direction of a line step (or direction_none for 0 and the other values -17..17).
constexpr int direction_of_step(int step) { return rays_detail::direction_table[step + 17]; }

constexpr uint64_t ray_mask(square s, int direction) { return rays_detail::ray_table[s][direction]; }
constexpr uint64_t knight_reach(square s) { return rays_detail::knight_reach_table[s]; }
constexpr uint64_t king_reach(square s) { return rays_detail::king_reach_table[s]; }
// The squares a bishop, or a rook, on s would reach on an empty board.
constexpr uint64_t diagonal_lines(square s) { return rays_detail::diagonal_lines_table[s]; }
constexpr uint64_t straight_lines(square s) { return rays_detail::straight_lines_table[s]; }
constexpr int ray_length(square s, int direction) { return rays_detail::ray_length_table[s][direction]; }
// The lines a bishop, rook or queen (piece code p) on s slides along, on an empty board.
constexpr uint64_t slider_lines(int p, square s) {
  return ((p & flag_bishop) ? diagonal_lines(s) : 0) | ((p & flag_rook) ? straight_lines(s) : 0);
}

// The square of the set's man nearest to the start of a ray in the direction; the set is not empty.
inline square nearest_on_ray(uint64_t hits, int direction) {
  return square_of_index[direction >= 4 ? std::countr_zero(hits) : 63 - std::countl_zero(hits)];
}

// The squares strictly between a and b along the direction that leads from a to b.
constexpr uint64_t squares_between(square a, square b, int direction) {
  return ray_mask(a, direction) & ray_mask(b, direction ^ 7);
}

// The first cell along the direction from s that is not empty on `occupied`: a man's square, or
// the edge cell beyond the board when the line is empty.
inline square line_stop(uint64_t occupied, square s, int direction) {
  const uint64_t hits = ray_mask(s, direction) & occupied;
  return hits == 0 ? rays_detail::ray_end_table[s][direction] : nearest_on_ray(hits, direction);
}
