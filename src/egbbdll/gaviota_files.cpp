// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaviota_files.h"

#include <cstring>

namespace {

constexpr long long king_pairs = 3612;  // two kings on distinct squares, not side by side
constexpr long long block_positions = 16384;
constexpr long long slack = 8;

}  // namespace

long long gaviota_fewest_blocks(const std::string& name) {
  const std::size_t suffix = name.find(".gtb.cp");
  if (suffix == std::string::npos || suffix < 2 || name[0] != 'k') return 0;
  const std::string men = name.substr(0, suffix);
  const std::size_t second_king = men.find('k', 1);
  if (second_king == std::string::npos || men.size() > 5) return 0;

  // Men other than the kings, each placed on a square the others leave free.
  long long positions = king_pairs;
  int placed = 0;
  bool pawns = false;
  int alike = 1;  // men in a row of the same colour and kind, as the names list them
  for (std::size_t i = 1; i < men.size(); ++i) {
    if (i == second_king) continue;
    const char man = men[i];
    if (std::strchr("qrbnp", man) == nullptr) return 0;
    const bool pawn = man == 'p';
    pawns = pawns || pawn;
    alike = men[i - 1] == man ? alike + 1 : 1;
    positions = positions * ((pawn ? 48 : 62) - placed) / alike;
    ++placed;
  }
  const long long symmetries = pawns ? 2 : 8;
  const long long per_side = positions / symmetries / (block_positions * slack);
  return 2 * (per_side > 0 ? per_side : 1);
}
