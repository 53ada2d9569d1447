// SPDX-License-Identifier: GPL-3.0-or-later
// The one sort of every move list in the engine: a stable insertion sort by
// 16-bit score, highest first, so equal scores keep their generation order.
#pragma once

#include <cstdint>

#include "board/movegen.h"

inline void list_sort(move_list& list) {
  const int count = list.count;
  for (int i = 1; i < count; ++i) {
    const int16_t score = list.scores[i];
    const uint16_t m = list.moves[i];
    int j = i;
    while (j > 0 && list.scores[j - 1] < score) {
      list.scores[j] = list.scores[j - 1];
      list.moves[j] = list.moves[j - 1];
      --j;
    }
    list.scores[j] = score;
    list.moves[j] = m;
  }
  // Sentinel after the last move, where the list has room for it.
  if (count < int(sizeof(list.scores) / sizeof(list.scores[0]))) list.scores[count] = -32768;
}

// The same order as list_sort for a list whose scores are all at least `lowest`: the
// moves scored exactly `lowest` (quiet moves without history) end up last in their
// generation order anyway, so they are set aside first and only the others sorted.
inline void list_sort_above(move_list& list, int16_t lowest) {
  const int count = list.count;
  uint16_t rest[sizeof(list.moves) / sizeof(list.moves[0])];
  int ranked = 0;
  int rest_count = 0;
  for (int i = 0; i < count; ++i) {
    const int16_t score = list.scores[i];
    const uint16_t m = list.moves[i];
    if (score == lowest) {
      rest[rest_count++] = m;
    } else {
      list.scores[ranked] = score;
      list.moves[ranked++] = m;
    }
  }
  list.count = ranked;
  list_sort(list);
  for (int i = 0; i < rest_count; ++i) {
    list.scores[ranked + i] = lowest;
    list.moves[ranked + i] = rest[i];
  }
  list.count = count;
  if (count < int(sizeof(list.scores) / sizeof(list.scores[0]))) list.scores[count] = -32768;
}
