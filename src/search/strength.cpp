// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "board/movegen.h"
#include "core/values.h"
#include "search/search_limits.h"
#include "search/thread_records.h"

strength_level current_strength{};

namespace {

// Measured anchors of the scale; ratings between two rows are interpolated, the node
// budget geometrically (each doubling of nodes is worth about the same rating).
struct strength_anchor {
  int elo;
  int64_t nodes;  // per move
  int lines;      // root lines searched
  int margin;     // centipawns
  int spread;     // centipawns
};

constexpr strength_anchor anchors[] = {
    {1000,     800, 5, 180, 70},
    {1400,    5000, 4, 128, 48},
    {1700,   33000, 4,  82, 31},
    {2000,  550000, 3,  34, 12},
    {2200, 3000000, 2,  15,  6},
};
constexpr int anchor_count = static_cast<int>(sizeof anchors / sizeof anchors[0]);
static_assert(anchors[0].elo == strength_elo_min && anchors[anchor_count - 1].elo < strength_elo_max);

// An iteration begun just below the budget may cost several times what came
// before; past this many budgets the search stops at its next periodic check.
constexpr int64_t hard_limit_factor = 4;

// splitmix64: small, fast and good enough for choosing among a few moves.
uint64_t generator_state = 0;
bool generator_seeded = false;

uint64_t generator_next() {
  if (!generator_seeded) {
    strength_seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }
  uint64_t z = (generator_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

strength_level strength_for_elo(int elo) {
  elo = std::clamp(elo, strength_elo_min, strength_elo_max);
  const strength_anchor& top = anchors[anchor_count - 1];
  if (elo >= strength_elo_max) return strength_level{};
  // Between the top anchor and full strength: the budget keeps growing at the rate
  // of the last two anchors, the choice stays the top anchor's.
  int low = anchor_count - 2;
  for (int i = 0; i + 1 < anchor_count; ++i) {
    if (elo < anchors[i + 1].elo) {
      low = i;
      break;
    }
  }
  const strength_anchor& a = anchors[low];
  const strength_anchor& b = anchors[low + 1];
  const double t = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
  const double nodes =
      static_cast<double>(a.nodes) * std::pow(static_cast<double>(b.nodes) / static_cast<double>(a.nodes), t);
  strength_level level;
  level.limited = true;
  level.node_budget = static_cast<int64_t>(nodes + 0.5);
  if (elo >= top.elo) {
    level.lines = top.lines;
    level.margin = top.margin;
    level.spread = top.spread;
  } else {
    level.lines = static_cast<int>(std::lround(a.lines + t * (b.lines - a.lines)));
    level.margin = static_cast<int>(std::lround(a.margin + t * (b.margin - a.margin)));
    level.spread = static_cast<int>(std::lround(a.spread + t * (b.spread - a.spread)));
  }
  return level;
}

void strength_seed(uint64_t seed) {
  generator_state = seed;
  generator_seeded = true;
}

double strength_random() { return static_cast<double>(generator_next() >> 11) * 0x1.0p-53; }

int strength_last_line(int shown_last, int root_count) {
  if (!current_strength.limited) return shown_last;
  // Without legal moves this is -1, as the shown count is then: no pass at all.
  return std::min({std::max(shown_last, current_strength.lines - 1), root_count - 1, max_multipv_lines - 1});
}

bool strength_budget_spent(int64_t nodes) { return current_strength.limited && nodes >= current_strength.node_budget; }

int strength_choose_line(const strength_level& level, const root_line* lines, int count, const move_list& legal,
                         double draw) {
  const root_line& best = lines[0];
  if (!level.limited || count < 2 || best.value > value_mate_threshold || best.value < -value_mate_threshold) return 0;

  double weights[max_multipv_lines] = {};
  double total = 0.0;
  for (int j = 0; j < count && j < max_multipv_lines; ++j) {
    const root_line& line = lines[j];
    if (line.depth != best.depth || line.move == 0 || !move_list_contains(legal, line.move)) continue;
    bool repeated = false;
    for (int i = 0; i < j; ++i) repeated = repeated || (weights[i] > 0.0 && lines[i].move == line.move);
    const int below = best.value - line.value;
    if (repeated || below > level.margin) continue;
    weights[j] = std::exp2(-static_cast<double>(std::max(below, 0)) / std::max(level.spread, 1));
    total += weights[j];
  }
  if (total <= 0.0) return 0;
  double point = draw * total;
  int chosen = 0;
  for (int j = 0; j < count && j < max_multipv_lines; ++j) {
    if (weights[j] <= 0.0) continue;
    chosen = j;
    if (point < weights[j]) break;
    point -= weights[j];
  }
  return chosen;
}

void strength_search_begin(const strength_level& level, thread_context& main, search_limits& limits) {
  current_strength = level;
  if (!level.limited) return;
  for (int j = 1; j < max_multipv_lines; ++j) {
    main.lines[j].move = 0;
    main.lines[j].depth = 0;
    main.lines[j].pv[0] = 0;
  }
  const int64_t cap = hard_limit_factor * level.node_budget;
  limits.node_limit = limits.nodes_are_limited ? std::min(limits.node_limit, cap) : cap;
  limits.nodes_are_limited = true;
}

void strength_search_end(thread_context& main, int searched_lines) {
  if (!current_strength.limited) return;
  // More lines shown to the GUI do not widen the level's choice.
  const int candidates = std::min(searched_lines, current_strength.lines);
  const int chosen = strength_choose_line(current_strength, main.lines, candidates, root_moves, strength_random());
  if (chosen != 0) std::swap(main.lines[0], main.lines[chosen]);
}
