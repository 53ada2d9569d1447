// King safety: pawn shelter, pawn storm and the enemy pieces aimed at the king's neighbourhood.
#pragma once

#include <array>
#include <cstdint>

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/material.h"

// Scale of the king attack by the number of attacking men.
inline constexpr std::array<int32_t, 16> attack_scale = {0, 0, 128, 192, 224, 240, 248, 252, 254, 255,
                                                         256, 256, 256, 256, 256, 256};

// The king zone by piece and square, for the attack penalty. A knight counts when one of its
// jumps from P lands next to the king on K (on the board or not). A slider counts when one of
// at most two lines from P, chosen by the difference K - P alone, reaches a playing square
// within two king steps of K over empty squares; `near` is that square and `direction` the
// line's direction. The lines follow the per-difference lists of king_zone_steps, in their
// first-come order and with their limit of two: a line that did not make its difference's
// list is not looked at, even where it would reach the zone.
struct king_zone_line {
  uint8_t near;       // board square, 0 when the slot is unused
  uint8_t direction;  // line direction 0..7
};

struct king_zone_table {
  uint64_t knight_reach[64];       // [K index]: the knights' squares that bear on the zone
  uint64_t slider_reach[3][64];    // [bishop, rook, queen][K index]: squares with a usable line
  king_zone_line lines[3][64][64][2];  // [kind - 1][K index][P index]
};

namespace king_zone_detail {

constexpr int file_of(int s) { return s & 15; }
constexpr int rank_of(int s) { return s >> 4; }
constexpr int absolute(int x) { return x < 0 ? -x : x; }
constexpr int chebyshev(int file_a, int rank_a, int file_b, int rank_b) {
  const int df = absolute(file_a - file_b), dr = absolute(rank_a - rank_b);
  return df > dr ? df : dr;
}

// The file and rank change of a line step.
constexpr int step_file(int step) {
  if (step == -17 || step == -1 || step == 15) return -1;
  return step == -15 || step == 1 || step == 17 ? 1 : 0;
}
constexpr int step_rank(int step) { return step < -1 ? -1 : (step > 1 ? 1 : 0); }

// The per-difference displacement lists, with the step of each displacement.
struct difference_lists {
  int32_t displacement[4][difference_count][2];
  int32_t step[4][difference_count][2];
  int32_t count[4][difference_count];
};

constexpr void offer(difference_lists& lists, int kind, int difference, int displacement, int step) {
  const int index = difference + difference_offset;
  int32_t& count = lists.count[kind][index];
  for (int i = 0; i < count; ++i)
    if (lists.displacement[kind][index][i] == displacement) return;
  if (count >= 2) return;
  lists.displacement[kind][index][count] = displacement;
  lists.step[kind][index][count] = step;
  ++count;
}

constexpr void offer_lines(difference_lists& lists, int kind, const int32_t* steps, int king, int from) {
  for (; *steps; ++steps)
    for (int q = from + *steps; is_playing_square(q); q += *steps)
      if (chebyshev(file_of(king), rank_of(king), file_of(q), rank_of(q)) == 1) {
        offer(lists, kind, king - from, q - from, *steps);
        break;
      }
}

constexpr king_zone_table build() {
  difference_lists lists{};
  for (int ki = 0; ki < 64; ++ki) {
    const int king = square_of_index[ki];
    for (int pi = 0; pi < 64; ++pi) {
      const int from = square_of_index[pi];
      for (const int32_t* jump = knight_jumps; *jump; ++jump) {
        const int q = from + *jump;
        if (is_playing_square(q) && chebyshev(file_of(king), rank_of(king), file_of(q), rank_of(q)) == 1)
          offer(lists, 0, king - from, *jump, *jump);
      }
      offer_lines(lists, 1, bishop_steps, king, from);
      offer_lines(lists, 2, rook_steps, king, from);
      offer_lines(lists, 3, king_steps, king, from);
    }
  }

  king_zone_table table{};
  for (int ki = 0; ki < 64; ++ki) {
    const int king = square_of_index[ki];
    for (int pi = 0; pi < 64; ++pi) {
      const int from = square_of_index[pi];
      const int index = king - from + difference_offset;
      if (lists.count[0][index] != 0) table.knight_reach[ki] |= uint64_t{1} << pi;
      for (int kind = 1; kind < 4; ++kind) {
        int used = 0;
        for (int i = 0; i < lists.count[kind][index]; ++i) {
          // The first square of the line, counted on the open plane, within two steps of the king.
          const int step = lists.step[kind][index][i];
          int file = file_of(from), rank = rank_of(from);
          do {
            file += step_file(step);
            rank += step_rank(step);
          } while (chebyshev(file, rank, file_of(king), rank_of(king)) > 2);
          const int near = rank * 16 + file;
          if (!is_playing_square(near)) continue;
          table.lines[kind - 1][ki][pi][used++] =
              king_zone_line{static_cast<uint8_t>(near), static_cast<uint8_t>(direction_of_step(step))};
          table.slider_reach[kind - 1][ki] |= uint64_t{1} << pi;
        }
      }
    }
  }
  return table;
}

}  // namespace king_zone_detail

inline constexpr king_zone_table king_zone = king_zone_detail::build();

// Shelter plus storm penalty of colour c's king if it stood on square x (relative rank k).
int king_shelter_at(const position& pos, colour c, square x, int k);

// Storm penalty of the enemy pawns on the king's file and its neighbours.
int king_storm_at(const position& pos, colour c, square x);

// Shelter and storm penalty of colour c's king, judged also by the castled squares it may still reach.
int king_shelter_penalty(const position& pos, colour c);

// Penalty for the enemy pieces of colour c's opponent that reach the king's neighbourhood.
int king_attack_penalty(const position& pos, colour c);

// Adds (White's king score - Black's) weighted by "King Safety" to the opening sum.
void score_king(const position& pos, const material_entry& material, int& opening);
