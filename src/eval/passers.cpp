// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/passers.h"

#include "board/attacks.h"
#include "eval/bit_tables.h"
#include "eval/exchange.h"
#include "eval/weights.h"

namespace {

// Scores passed pawns on the files a pawn entry lists, so the entry must belong to the same
// position. For each one score_passers adds a rank bonus to the opening sum and, to the endgame
// sum, one of these bases adjusted by king distances and scaled by rank. passer_unstoppable is
// asked only when the enemy has at most one man in its piece list. The sides are summed apart,
// then their difference is weighted.
constexpr int unstoppable_base = 920;
constexpr int free_path_base = 180;
constexpr int blocked_base = 120;

}  // namespace

bool passer_unstoppable(const position& pos, colour c, square s, int r) {
  const colour o = c ^ 1;
  const int f = s & 15;
  const int flip = rank_flip[c];
  const square promo = ((11 ^ flip) << 4) + f;
  const square own_king = king_square(pos, c);

  // The square rule, unless one of the pawn's own men stands in its way.
  bool own_man_ahead = false;
  for (int i = 0; i < pos.piece_list_len[c]; ++i) {
    const square q = pos.piece_list[c][i];
    if ((q & 15) == f && ((q >> 4) ^ flip) > r) own_man_ahead = true;
  }
  if (!own_man_ahead) {
    const square from = r == 5 ? s + pawn_step[c] : s;  // a double step still to come
    // From relative rank 8 the pawn is 3 steps from rank 11; with the enemy to move that counts as
    // 4, so his king must be at least 5 away.
    const int pawn_distance = king_distance[from - promo] + (pos.side == o ? 1 : 0);
    if (pawn_distance < king_distance[king_square(pos, o) - promo]) return true;
  }
  // The own king escorts the pawn to the queening square (not in front of a rook pawn).
  if (king_distance[own_king - promo] <= 1 && king_distance[own_king - s] <= 1)
    return !((own_king & 15) == f && (f == 4 || f == 11));
  return false;
}

void score_passers(const position& pos, const pawn_entry& pawns, int& opening, int& endgame, term_shares* shares) {
  int side_opening[2] = {0, 0};
  int side_endgame[2] = {0, 0};
  for (colour c = white; c <= black; ++c) {
    const colour o = c ^ 1;
    for (int files = pawns.passer_files[c]; files != 0; files &= files - 1) {
      const int f = mask_lowest[files];
      // A passed pawn has no own pawn ahead of it, so the front pawn of the file is the passer.
      const int r = mask_highest[pos.pawn_rank_bits[c][f]];
      const square s = ((r ^ rank_flip[c]) << 4) + f;
      const square front = s + pawn_step[c];
      const int scale = rank_scale[r];

      side_opening[c] += rank_interpolate(10, 70, scale);

      int base;
      if (pos.piece_list_len[o] <= 1 && passer_unstoppable(pos, c, s, r))
        base = unstoppable_base;
      else if (pos.cells[front] == cell_empty && exchange_value(make_move_code(s, front), pos) >= 0)
        base = free_path_base;
      else
        base = blocked_base;

      // Free path on relative rank 9, own king 2 and enemy king 4 from the front square: 180 - 10
      // + 80 = 250, then (250 * 154 + 128) / 256 = 150.
      const int value = base - 5 * king_distance[king_square(pos, c) - front] + 20 * king_distance[king_square(pos, o) - front];
      side_endgame[c] += 20;
      if (value > 0) side_endgame[c] += (value * scale + 128) / 256;
    }
  }
  opening += weight_apply(side_opening[white] - side_opening[black], passed_pawn_weight);
  endgame += weight_apply(side_endgame[white] - side_endgame[black], passed_pawn_weight);
  if (shares != nullptr) term_shares_weigh(*shares, side_opening, side_endgame, passed_pawn_weight);
}
