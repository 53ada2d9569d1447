// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/weights.h"

#include "board/geometry.h"
#include "core/option_values.h"
#include "eval/eval_cache.h"

int32_t material_weight = 256;
int32_t pawn_structure_weight = 256;
int32_t pst_weight = 256;
int32_t king_safety_weight = 256;
int32_t piece_activity_weight = 256;
int32_t passed_pawn_weight = 256;
int32_t lazy_eval = 1;
int32_t lazy_eval_margin = 200;
int32_t king_safety_alt = 0;
int32_t king_safety_margin = 1700;
int32_t exchange_bonus = 20;

namespace {

// Shape arrays of the piece-square tables, by file or rank 0..7.
constexpr int pawn_file[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int knight_line[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
constexpr int knight_rank[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int bishop_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int rook_file[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
constexpr int queen_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int king_line[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int king_file[8] = {3, 4, 2, 0, 0, 2, 4, 3};
constexpr int king_rank[8] = {1, 0, -2, -3, -4, -5, -6, -7};

constexpr int index_at(int file, int rank) { return rank * 8 + file; }

void pst_store(int kind, int index, int opening, int endgame, int opening_weight, int endgame_weight) {
  pst[kind][index].opening = static_cast<int16_t>(weight_apply(opening, opening_weight));
  pst[kind][index].endgame = static_cast<int16_t>(weight_apply(endgame, endgame_weight));
}

}  // namespace

int32_t weight_option_read(const char* name) { return percent_to_weight(option_read_spin(name)); }

void pst_build() {
  pst_weight = weight_option_read("Piece Square Activity");
  king_safety_weight = weight_option_read("King Safety");
  pawn_structure_weight = weight_option_read("Pawn Structure");

  for (auto& table : pst)
    for (pst_pair& entry : table) entry = {0, 0};

  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      const int index = index_at(file, rank);
      const bool centre_file = file == 3 || file == 4;  // d and e

      // Pawns: a small pull to the centre, more for the d- and e-pawns on ranks 3..5.
      int opening = 5 * pawn_file[file];
      if (centre_file && (rank == 2 || rank == 4)) opening += 10;
      if (centre_file && rank == 3) opening += 20;
      pst_store(kind_white_pawn, index, opening, 0, pawn_structure_weight, pawn_structure_weight);

      // Knights: central and advanced squares; the far corners are traps.
      int endgame = 5 * knight_line[file] + 5 * knight_line[rank];
      opening = endgame + 5 * knight_rank[rank];
      if (rank == 7 && (file == 0 || file == 7)) opening -= 100;
      pst_store(kind_white_knight, index, opening, endgame, pst_weight, pst_weight);

      // Bishops: centre, off the back rank, and the long diagonals.
      opening = 2 * (bishop_line[file] + bishop_line[rank]);
      endgame = 3 * (bishop_line[file] + bishop_line[rank]);
      if (rank == 0) opening -= 10;
      if (file == rank || file + rank == 7) opening += 4;
      pst_store(kind_white_bishop, index, opening, endgame, pst_weight, pst_weight);

      // Rooks: central files in the opening only.
      pst_store(kind_white_rook, index, 3 * rook_file[file], 0, pst_weight, pst_weight);

      // Queens: leave the back rank in the opening, centralise in the endgame.
      opening = rank == 0 ? -5 : 0;
      endgame = 4 * (queen_line[file] + queen_line[rank]);
      pst_store(kind_white_queen, index, opening, endgame, pst_weight, pst_weight);

      // King: stay home on a wing in the opening (king safety), centralise in the endgame.
      opening = 10 * king_file[file] + 10 * king_rank[rank];
      endgame = 12 * (king_line[file] + king_line[rank]);
      pst_store(kind_white_king, index, opening, endgame, king_safety_weight, pst_weight);
    }
  }

  // Black's tables: the white entry of the rank-reflected square, negated.
  for (int kind = kind_white_pawn; kind <= kind_white_king; kind += 2) {
    for (int index = 0; index < 64; ++index) {
      const pst_pair source = pst[kind][index ^ 56];
      pst[kind + 1][index] = {static_cast<int16_t>(-source.opening), static_cast<int16_t>(-source.endgame)};
    }
  }
}

void evaluation_settings_read() {
  piece_activity_weight = weight_option_read("Piece Activity");
  king_safety_weight = weight_option_read("King Safety");
  passed_pawn_weight = weight_option_read("Passed Pawns");
  lazy_eval = option_read_bool("Kelm Lazy Eval") ? 1 : 0;
  lazy_eval_margin = option_read_spin("Kelm Lazy Eval Margin");
  king_safety_margin = option_read_spin("Kelm King Safety Margin");
  king_safety_alt = option_read_bool("Kelm King Safety") ? 1 : 0;
  eval_cache_invalidate();
}

void evaluation_setup() { evaluation_settings_read(); }
