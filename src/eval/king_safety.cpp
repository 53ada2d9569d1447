// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/king_safety.h"

#include <algorithm>
#include <bit>

#include "board/attacks.h"
#include "board/rays.h"
#include "eval/bit_tables.h"
#include "eval/weights.h"

namespace {

constexpr int file_a = 4, file_h = 11;
constexpr int file_b = 5, file_g = 10;

// Shelter of a king on the file and relative rank from the own pawns' file masks.
inline int shelter_only(const int* own, int file, int king_rank) {
  const int ahead = bits_from[king_rank];
  // The files beside the a- and h-files hold no pawns: their 36 is taken off again.
  const int shelter = 2 * shelter_of_mask[own[file] & ahead] + shelter_of_mask[own[file - 1] & ahead] +
                      shelter_of_mask[own[file + 1] & ahead] - 36 * (file == file_a) - 36 * (file == file_h);
  return shelter == 0 ? 11 : shelter;
}

// Storm against a king on the file from the enemy pawns' file masks. Files beside the a- and
// h-files hold no pawns and add nothing.
inline int storm_only(const int* enemy, int file) {
  return storm_of_mask[enemy[file]] + storm_of_mask[enemy[file - 1]] + storm_of_mask[enemy[file + 1]];
}

// With the alternative king safety a fianchetto or an intact castled shield needs no shelter term.
bool castled_shield(const position& pos, colour c) {
  const square king = king_square(pos, c);
  const int pawn = pawn_of_colour[c];
  const int flip = c == white ? 0 : 240;  // reflects a white square onto Black's side
  auto has_pawn = [&](square s) { return pos.cells[s ^ flip] == pawn; };
  auto king_on = [&](square s) { return king == (s ^ flip); };
  constexpr square f2 = 89, g2 = 90, h2 = 91, g3 = 106, h3 = 107;
  constexpr square a2 = 84, b2 = 85, c2 = 86, a3 = 100, b3 = 101;
  if (king_on(sq_g1) || king_on(sq_h1))
    return (has_pawn(g2) && has_pawn(h2)) || (has_pawn(g2) && has_pawn(h3)) ||
           (has_pawn(f2) && has_pawn(g3) && has_pawn(h2));
  if (king_on(sq_b1) || king_on(sq_a1))
    return (has_pawn(b2) && has_pawn(a2)) || (has_pawn(b2) && has_pawn(a3)) ||
           (has_pawn(c2) && has_pawn(b3) && has_pawn(a2));
  return false;
}

}  // namespace

int king_shelter_penalty(const position& pos, colour c) {
  const square king = king_square(pos, c);
  const int file = king & 15;
  const int rank = (king >> 4) ^ rank_flip[c];
  const int* own = pos.pawn_rank_bits[c];
  const int* enemy = pos.pawn_rank_bits[c ^ 1];
  const int storm = storm_only(enemy, file);
  if (king_safety_alt && castled_shield(pos, c)) return storm;

  const int here = shelter_only(own, file, rank) + storm;
  int best = here;
  // A king that may still castle is judged partly by the shelter it can reach; on its first
  // rank every own pawn of a file shelters it.
  const int short_right = c == white ? 1 : 4;
  const int long_right = c == white ? 2 : 8;
  const square home = c == white ? sq_a1 : sq_a8;
  if (pos.castle_rights & short_right) best = std::min(best, king_shelter_at(pos, c, home + (file_g - file_a), 4));
  if (pos.castle_rights & long_right) best = std::min(best, king_shelter_at(pos, c, home + (file_b - file_a), 4));
  return (here + best) / 2 + storm;
}

int king_storm_at(const position& pos, colour c, square x) { return storm_only(pos.pawn_rank_bits[c ^ 1], x & 15); }

int king_shelter_at(const position& pos, colour c, square x, int k) {
  return shelter_only(pos.pawn_rank_bits[c], x & 15, k) + king_storm_at(pos, c, x);
}

namespace {

// Adds the sliders of one kind (0 bishops, 1 rooks, 2 queens) whose lines reach the zone of the
// king on king_index.
template <int kind>
inline void zone_sliders_add(const position& pos, uint64_t men, int king_index, int& attackers, int& weight) {
  constexpr int man_weight = zone_attack_weight[white_bishop + 32 * kind];
  static_assert(zone_attack_weight[black_bishop + 32 * kind] == man_weight);
  for (men &= king_zone.slider_reach[kind][king_index]; men; men &= men - 1) {
    const int from_index = std::countr_zero(men);
    const square from = square_of_index[from_index];
    const king_zone_line* lines = king_zone.lines[kind][king_index][from_index];
    bool hits = (squares_between(from, lines[0].near, lines[0].direction) & pos.occupied) == 0;
    if (!hits && lines[1].near != 0)
      hits = (squares_between(from, lines[1].near, lines[1].direction) & pos.occupied) == 0;
    if (hits) {
      ++attackers;
      weight += man_weight;
    }
  }
}

// The zone lines by square difference K - P that the table is built from, by zone kind (0
// knights, 1 bishops, 2 rooks, 3 queens) and K - P + 119: up to two displacements from P to
// the first square of a line (or a jump) that touches the king on K, zero-terminated; and
// parallel to them for the sliders, the displacement of the first square on each line within
// two king steps of the king. A list serves every pair of squares with its difference.
int32_t king_zone_steps[4][difference_count][4];
int32_t king_zone_reach[4][difference_count][4];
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

void zone_lists_fill() {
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

}  // namespace

const int32_t* king_zone_list(int zone_kind, int difference) {
  return king_zone_steps[zone_kind][difference + difference_offset];
}

const int32_t* king_zone_reach_list(int zone_kind, int difference) {
  return king_zone_reach[zone_kind][difference + difference_offset];
}

king_zone_table king_zone;

void king_zone_build() {
  zone_lists_fill();
  king_zone = king_zone_table{};
  for (int ki = 0; ki < 64; ++ki) {
    const square king = square_of_index[ki];
    for (int pi = 0; pi < 64; ++pi) {
      const square from = square_of_index[pi];
      if (king_zone_list(0, king - from)[0] != 0) king_zone.knight_reach[ki] |= uint64_t{1} << pi;
      for (int kind = 1; kind < 4; ++kind) {
        const int32_t* displacements = king_zone_list(kind, king - from);
        const int32_t* reach = king_zone_reach_list(kind, king - from);
        int used = 0;
        for (; *displacements != 0 && used < 2; ++displacements, ++reach) {
          // The lists are shared by every pair of squares with this difference: near the edge
          // the line may leave the board before it comes near the king, and then it does not count.
          const square near = from + *reach;
          if (!is_playing_square(near)) continue;
          king_zone.lines[kind - 1][ki][pi][used++] = king_zone_line{
              static_cast<uint8_t>(near), static_cast<uint8_t>(line_direction(*displacements))};
          king_zone.slider_reach[kind - 1][ki] |= uint64_t{1} << pi;
        }
      }
    }
  }
}

int king_attack_penalty(const position& pos, colour c) {
  const colour o = c ^ 1;
  const int king = index_of_square[king_square(pos, c)];
  const uint64_t* sets = pos.kind_set;
  // Knights need only the jump: what stands on the landing square does not matter.
  constexpr int knight_weight = zone_attack_weight[white_knight];
  static_assert(zone_attack_weight[black_knight] == knight_weight);
  int attackers = 0;
  for (uint64_t knights = sets[kind_white_knight + o] & king_zone.knight_reach[king]; knights; knights &= knights - 1)
    ++attackers;
  int weight = knight_weight * attackers;
  // A slider counts when one of its lines is empty up to the zone. Only men with such a line
  // from their square are looked at.
  zone_sliders_add<0>(pos, sets[kind_white_bishop + o], king, attackers, weight);
  zone_sliders_add<1>(pos, sets[kind_white_rook + o], king, attackers, weight);
  zone_sliders_add<2>(pos, sets[kind_white_queen + o], king, attackers, weight);
  return 20 * weight * attack_scale[std::min(attackers, 15)] / 256;
}

void score_king(const position& pos, const material_entry& material, int& opening, term_shares* shares) {
  int score[2] = {0, 0};
  for (colour c = white; c <= black; ++c) {
    if ((material.side_flags[c] & side_flag_enemy_queen_attack) == 0) continue;
    score[c] = -(king_shelter_penalty(pos, c) + king_attack_penalty(pos, c));
  }
  opening += weight_apply(score[white] - score[black], king_safety_weight);
  if (shares != nullptr) {
    constexpr int no_endgame[2] = {0, 0};
    term_shares_weigh(*shares, score, no_endgame, king_safety_weight);
  }
}
