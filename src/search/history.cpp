// SPDX-License-Identifier: GPL-3.0-or-later
// Killers and history of a search thread: updated when a node ends, read by the picker.
#include "search/history.h"

#include <cstring>

#include "search/move_picker.h"
#include "search/thread_records.h"

// Keeps per-thread move statistics of two kinds: scores that grow by depth squared, and hit and
// try counters for moves that are not tactical. driver_prepare resets them before search_prepare
// scores the root list, so nothing carries over between searches. Hits and tries start at 1,
// giving an untried move the ratio 1/1.
void history_reset(thread_context& context) {
  std::memset(context.killers, 0, sizeof context.killers);
  std::memset(context.history_score, 0, sizeof context.history_score);
  for (int i = 0; i < history_entries; ++i) {
    context.history_hits[i] = 1;
    context.history_tries[i] = 1;
  }
}

void killer_update(thread_context& context, int height, move m) {
  uint16_t* killers = context.killers[height];
  // Without this return a repeated killer would fill both slots and push out the other move.
  if (killers[0] == m) return;
  killers[1] = killers[0];
  killers[0] = m;
}

void history_bonus(thread_context& context, const position& pos, move m, int depth) {
  uint16_t* score = context.history_score;
  const int index = history_index(pos, m);
  // Summed as int, so 16 bits cannot wrap: 16380 at depth 6 gives 16416, which the halving turns
  // into 8208.
  const int value = score[index] + depth * depth;
  score[index] = uint16_t(value < 65535 ? value : 65535);
  if (value >= 16384) {
    // Halve everything, rounding up, so the table keeps its order and stays below 16384.
    for (int i = 0; i < history_entries; ++i) score[i] = uint16_t((score[i] + 1) / 2);
  }
}

namespace {

// Halving both roughly keeps their ratio, and rounding up keeps each at least 1: 4097 of 16384
// becomes 2049 of 8192.
void tries_halve_if_full(thread_context& context, int index) {
  if (context.history_tries[index] >= 16384) {
    context.history_hits[index] = uint16_t((context.history_hits[index] + 1) / 2);
    context.history_tries[index] = uint16_t((context.history_tries[index] + 1) / 2);
  }
}

}  // namespace

void history_credit(thread_context& context, const position& pos, move m) {
  if (move_is_tactical(pos, m)) return;
  const int index = history_index(pos, m);
  ++context.history_hits[index];
  ++context.history_tries[index];
  tries_halve_if_full(context, index);
}

// Raises tries alone, so a first debit takes the ratio from 1/1 to 1/2, and hits never exceed
// tries.
void history_debit(thread_context& context, const position& pos, move m) {
  if (move_is_tactical(pos, m)) return;
  const int index = history_index(pos, m);
  ++context.history_tries[index];
  tries_halve_if_full(context, index);
}
