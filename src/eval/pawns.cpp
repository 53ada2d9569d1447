// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/pawns.h"

#include "eval/bit_tables.h"
#include "eval/weights.h"

// Judges the pawn structure from rank masks kept per file. pawn_side_compute walks one colour's
// pawns, seen as relative ranks from its own side, and gathers penalties, candidate bonuses,
// passer files and the lone-file square. pawn_compute stores the weighted difference and the facts
// of both colours, while pawn_shares runs the same pass and weighs each side by itself. The weight
// read here enters the stored scores, so it must be set before entries are computed.
void pawn_settings_read() { pawn_structure_weight = weight_option_read("Pawn Structure"); }

namespace {

// Structure sums and facts of one colour.
struct pawn_side {
  int opening = 0;
  int endgame = 0;
  int file_mask = 0;  // bit 0 = a-file
  uint8_t traits = 0;
  uint8_t passers = 0;
  uint8_t lone_square = 0;
};

pawn_side pawn_side_compute(const position& pos, int c) {
  const int o = c ^ 1;
  const int flip = rank_flip[c];
  const int* own = pos.pawn_rank_bits[c];
  const int* theirs = pos.pawn_rank_bits[o];
  // The enemy's pawns on a file, as relative ranks seen from c's side.
  auto enemy = [theirs](int file) { return mask_mirror[theirs[file]]; };

  pawn_side side;
  for (int i = 0; i < pos.pawn_list_len[c]; ++i) {
    const int square = pos.pawn_list[c][i];
    const int f = square & 15;
    const int r = (square >> 4) ^ flip;

    side.file_mask |= bit_of[f];
    if (r == 5) side.traits |= pawn_trait_on_second_rank;

    // For pawns on files 4 and 11 these reads go one file beyond the board; the masks there must
    // be empty, or an isolated rook pawn would seem to have a neighbour.
    const int neighbours = own[f - 1] | own[f + 1];
    const int enemy_neighbours = enemy(f - 1) | enemy(f + 1);
    const int both = own[f] | enemy(f);

    // A pawn counts as doubled when an own pawn stands behind it, so two on a file cost one
    // penalty.
    const bool doubled = (own[f] & bits_below[r]) != 0;
    const bool isolated = neighbours == 0;
    bool backward = false;
    // Here all neighbours are further ahead. The pawn escapes being backward only if one is a
    // single step ahead, or two from the second rank, and no pawn in its way or enemy pawn on a
    // neighbouring file hinders the advance.
    if (!isolated && (neighbours & bits_upto[r]) == 0) {
      if (neighbours & bit_after[r]) {
        backward = (both & bit_after[r]) || (enemy_neighbours & bits_after2[r]);
      } else if (r == 5 && (neighbours & bit_of[r + 2])) {
        // Still on its second rank, it may catch up with a double step.
        backward = (both & bits_after2[r]) || (enemy_neighbours & bits_after3[r]);
      } else {
        backward = true;
      }
    }

    const bool open = (both & bits_above[r]) == 0;
    const bool passed = open && (enemy_neighbours & bits_above[r]) == 0;
    bool candidate = false;
    if (open && !passed) {
      // Pawn on relative rank 7, own neighbour on 6, enemy neighbour on 9: 1 supporter meets 1
      // sentry and 1 helper meets 0 stoppers, so it is a candidate.
      const int supporters = mask_count[own[f - 1] & bits_upto[r]] + mask_count[own[f + 1] & bits_upto[r]];
      const int sentries = mask_count[enemy(f - 1) & bits_above[r]] + mask_count[enemy(f + 1) & bits_above[r]];
      const int helpers = mask_count[own[f - 1] & bit_of[r - 1]] + mask_count[own[f + 1] & bit_of[r - 1]];
      const int stoppers = mask_count[enemy(f - 1) & bit_of[r + 1]] + mask_count[enemy(f + 1) & bit_of[r + 1]];
      candidate = supporters >= sentries && helpers >= stoppers;
    }
    if (passed) side.passers |= static_cast<uint8_t>(bit_of[f]);

    if (doubled) {
      side.opening -= 10;
      side.endgame -= 20;
    }
    if (isolated) {
      side.opening -= open ? 20 : 10;
      side.endgame -= 20;
    }
    if (backward) {
      side.opening -= open ? 16 : 8;
      side.endgame -= 10;
    }
    if (candidate) {
      side.opening += rank_interpolate(5, 55, rank_scale[r]);
      side.endgame += rank_interpolate(10, 110, rank_scale[r]);
    }
  }

  // All pawns on one file with no enemy pawn beside and ahead of the rearmost one.
  if (mask_count[side.file_mask] == 1) {
    const int f = mask_lowest[side.file_mask];
    // The enemy test starts from the rearmost pawn, but the front pawn is recorded: ranks 6 and 8
    // on file 4 give 8 * 16 + 4 = 132. Relative ranks start at 4, which leaves 0 free to mean
    // none.
    const int low = mask_lowest[own[f]];
    const int high = mask_highest[own[f]];
    if (((enemy(f - 1) | enemy(f + 1)) & bits_above[low]) == 0) side.lone_square = static_cast<uint8_t>(high * 16 + f);
  }
  return side;
}

}  // namespace

void pawn_shares(const position& pos, term_shares& shares) {
  const pawn_side w = pawn_side_compute(pos, 0);
  const pawn_side b = pawn_side_compute(pos, 1);
  const int opening[2] = {w.opening, b.opening};
  const int endgame[2] = {w.endgame, b.endgame};
  term_shares_weigh(shares, opening, endgame, pawn_structure_weight);
}

void pawn_compute(pawn_entry& entry, const position& pos) {
  const pawn_side w = pawn_side_compute(pos, 0);
  const pawn_side b = pawn_side_compute(pos, 1);
  entry.opening_score = static_cast<int16_t>(weight_apply(w.opening - b.opening, pawn_structure_weight));
  entry.endgame_score = static_cast<int16_t>(weight_apply(w.endgame - b.endgame, pawn_structure_weight));
  entry.pawn_traits[0] = w.traits;
  entry.pawn_traits[1] = b.traits;
  entry.passer_files[0] = w.passers;
  entry.passer_files[1] = b.passers;
  entry.lone_file_square[0] = w.lone_square;
  entry.lone_file_square[1] = b.lone_square;
  entry.unused[0] = entry.unused[1] = 0;
}
