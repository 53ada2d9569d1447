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
