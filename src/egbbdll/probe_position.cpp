// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe_position.h"

#include <cstdlib>

namespace {

bool on_board(int square) { return square >= 0 && square < 64; }

// The shift is defined only for 0..63, so squares must be range-checked before they get here.
uint64_t bit(int square) { return uint64_t{1} << square; }

// Whether a slider on `from` reaches `target` along (file step, rank step) before a blocker.
bool ray_reaches(int from, int target, int file_step, int rank_step, uint64_t occupied) {
  // The walk starts one step away from the slider, whose own bit in `occupied` would otherwise
  // block it at once.
  int file = from % 8 + file_step;
  int rank = from / 8 + rank_step;
  while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
    const int square = rank * 8 + file;
    // The target is tested before the blockers because it is usually occupied itself: a king's
    // square is in `occupied`, and the other order would miss every check.
    if (square == target) return true;
    if ((occupied & bit(square)) != 0) return false;
    file += file_step;
    rank += rank_step;
  }
  return false;
}

bool slider_attacks(int from, int target, bool straight, bool diagonal, uint64_t occupied) {
  // The four straight steps come first, as the `d < 4` test below relies on that order.
  static constexpr int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int d = 0; d < 8; ++d) {
    if ((d < 4 ? straight : diagonal) && ray_reaches(from, target, steps[d][0], steps[d][1], occupied)) return true;
  }
  return false;
}

bool man_attacks(int kind, int colour, int from, int target, uint64_t occupied) {
  const int file_distance = std::abs(from % 8 - target % 8);
  const int rank_distance = std::abs(from / 8 - target / 8);
  switch (kind) {
    case kind_queen: return slider_attacks(from, target, true, true, occupied);
    case kind_rook: return slider_attacks(from, target, true, false, occupied);
    case kind_bishop: return slider_attacks(from, target, false, true, occupied);
    case kind_knight:
      return (file_distance == 1 && rank_distance == 2) || (file_distance == 2 && rank_distance == 1);
    default:  // pawn: one rank forward, one file aside
      // A white pawn on 28 (rank index 3, file 4) attacks 35 and 37, both at rank index 4.
      // Division by 8 drops the file, so ranks compare directly.
      return file_distance == 1 && target / 8 - from / 8 == (colour == 0 ? 1 : -1);
  }
}

}  // namespace

bool probe_position_attacks(const probe_position& pos, int attacker, int target) {
  const int king = pos.king[attacker];
  if (std::abs(king % 8 - target % 8) <= 1 && std::abs(king / 8 - target / 8) <= 1 && king != target) return true;
  for (int i = 0; i < pos.count; ++i) {
    if (pos.colour[i] == attacker && man_attacks(pos.kind[i], attacker, pos.square[i], target, pos.occupied))
      return true;
  }
  return false;
}

bool probe_position_decode(int side, int white_king, int black_king, const int codes[3], const int squares[3],
                           probe_position& pos) {
  // Both kings are checked before any bit is shifted. A refusal here leaves `pos` untouched, while
  // a later one leaves it partly filled.
  if ((side != 0 && side != 1) || !on_board(white_king) || !on_board(black_king) || white_king == black_king)
    return false;
  pos = probe_position{};
  pos.side = side;
  pos.king[0] = white_king;
  pos.king[1] = black_king;
  pos.occupied = bit(white_king) | bit(black_king);
  for (int slot = 0; slot < 3; ++slot) {
    const int code = codes[slot];
    // Empty slots may lie between filled ones; the men are still packed from index 0.
    if (code == 0) continue;
    const bool white = code >= 2 && code <= 6;
    if (!white && (code < 8 || code > 12)) return false;
    const int square = squares[slot];
    if (!on_board(square) || (pos.occupied & bit(square)) != 0) return false;
    // Both colours fold onto kinds 0..4: rook codes 3 and 9 both give 1.
    const int kind = white ? code - 2 : code - 8;
    if (kind == kind_pawn && (square < 8 || square >= 56)) return false;
    pos.occupied |= bit(square);
    pos.kind[pos.count] = kind;
    pos.colour[pos.count] = white ? 0 : 1;
    pos.square[pos.count] = square;
    ++pos.count;
  }
  // The side that has just moved may not stand in check (this also keeps the kings apart).
  return !probe_position_attacks(pos, side, pos.king[1 - side]);
}
