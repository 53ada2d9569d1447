// SPDX-License-Identifier: GPL-3.0-or-later
// Bit tables over 8-bit file and rank masks. A mask holds one bit per board index 4..11
// (index 4 is bit 0); the pawn code reads the neighbours 3 and 12 of a file, which hold 0.
#pragma once

#include <array>
#include <cstdint>

namespace bit_tables_detail {

using by_index = std::array<int32_t, 16>;
using by_mask = std::array<int32_t, 256>;

// Bits of the indices lo..hi (those within 4..11), for an empty range 0.
constexpr int32_t index_bits(int lo, int hi) {
  int32_t bits = 0;
  for (int x = lo; x <= hi; ++x)
    if (x >= 4 && x <= 11) bits |= 1 << (x - 4);
  return bits;
}

template <typename Entry>
constexpr by_index over_index(Entry entry) {
  by_index table{};
  for (int x = 4; x <= 11; ++x) table[x] = entry(x);
  return table;
}

template <typename Entry>
constexpr by_mask over_mask(Entry entry) {
  by_mask table{};
  for (int m = 0; m < 256; ++m) table[m] = entry(m);
  return table;
}

}  // namespace bit_tables_detail

inline constexpr auto bit_of = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x, x); });
inline constexpr auto bits_below = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(4, x - 1); });
inline constexpr auto bits_upto = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(4, x); });
inline constexpr auto bits_above = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x + 1, 11); });
inline constexpr auto bits_from = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x, 11); });
inline constexpr auto bit_after = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x + 1, x + 1); });
inline constexpr auto bits_after2 = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x + 1, x + 2); });
inline constexpr auto bits_after3 = bit_tables_detail::over_index([](int x) { return bit_tables_detail::index_bits(x + 1, x + 3); });

// Index 4..11 of the lowest set bit; 11 for an empty mask.
inline constexpr auto mask_lowest = bit_tables_detail::over_mask([](int m) {
  for (int x = 4; x <= 11; ++x)
    if (m & (1 << (x - 4))) return x;
  return 11;
});

// Index 4..11 of the highest set bit; 4 for an empty mask.
inline constexpr auto mask_highest = bit_tables_detail::over_mask([](int m) {
  for (int x = 11; x >= 4; --x)
    if (m & (1 << (x - 4))) return x;
  return 4;
});

inline constexpr auto mask_count = bit_tables_detail::over_mask([](int m) {
  int count = 0;
  for (int bit = 0; bit < 8; ++bit) count += (m >> bit) & 1;
  return count;
});

// The mask seen from the other side of the board: bit i moves to bit 7 - i.
inline constexpr auto mask_mirror = bit_tables_detail::over_mask([](int m) {
  int mirrored = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (m & (1 << bit)) mirrored |= 1 << (7 - bit);
  return mirrored;
});

// The king's shelter from one file's own pawns, already cut to the ranks at or ahead of the
// king: 36 - (11 - L)^2 with L the nearest pawn's rank (11 when there is none).
inline constexpr auto shelter_of_mask = bit_tables_detail::over_mask([](int m) {
  const int nearest = mask_lowest[m];
  return 36 - (11 - nearest) * (11 - nearest);
});

// The storm of one file's enemy pawns (the enemy's own ranks): its most advanced pawn on its
// fourth, fifth or sixth rank gives 10, 20 or 30.
inline constexpr auto storm_of_mask = bit_tables_detail::over_mask([](int m) {
  const int highest = mask_highest[m];
  return highest >= 7 && highest <= 9 ? 10 * (highest - 6) : 0;
});
