// SPDX-License-Identifier: GPL-3.0-or-later
// Playing strength below the engine's best: a rating becomes a node budget per
// move and a weighted choice among the best few root lines, drawn from one seeded
// generator, so that a weaker level misses deeper tactics and sometimes prefers a
// plausible second-best move, but never throws away more than its margin.
#pragma once

#include <cstdint>

struct move_list;
struct root_line;
struct search_limits;
struct thread_context;

// The rating scale of "UCI_Elo": from a club beginner up to the engine at full
// strength (measured at 60 s + 0.6 s against a calibrated opponent).
constexpr int strength_elo_min = 1000;
constexpr int strength_elo_max = 2300;

// What one rating plays with. A level at strength_elo_max, or no level at all,
// searches as the engine always does.
struct strength_level {
  bool limited;         // false: full strength, every field below is unused
  int64_t node_budget;  // nodes per move; no new iteration once they are spent
  int lines;            // root lines searched for the choice (1: the best only)
  int margin;           // centipawns: no chosen line is further below the best
  int spread;           // centipawns: each `spread` below the best halves a line's chance
};

// The level of a rating, held to strength_elo_min..strength_elo_max.
strength_level strength_for_elo(int elo);

// The level of the search being started (full strength unless the shell sets one).
extern strength_level current_strength;

// Restarts the choice's generator: the same seed gives the same choices. Until a
// seed is given, the generator starts from the clock.
void strength_seed(uint64_t seed);
// Next number of the generator, uniform in [0, 1).
double strength_random();

// The last multipv index the main thread searches: the lines the GUI asked for
// (`shown_last`), or more when the level chooses among more, never more than the
// root moves or the line records allow. At full strength, `shown_last` itself.
int strength_last_line(int shown_last, int root_count);

// Whether the level's node budget is spent, checked after every full iteration.
bool strength_budget_spent(int64_t nodes);

// Index among lines[0..count-1] of the line the level plays: only lines of line 0's
// depth whose move is in `legal` and whose value is within the margin of the best
// compete, weighted by their distance from it; `draw` is uniform in [0, 1). A mate
// found or suffered is played as the best line has it.
int strength_choose_line(const strength_level& level, const root_line* lines, int count, const move_list& legal,
                         double draw);

// Before a search: makes `level` the current one. A limited level forgets the
// main thread's lines of earlier searches, so that only lines of this search
// compete, and adds a hard node limit for an iteration that runs far past its
// budget.
void strength_search_begin(const strength_level& level, thread_context& main, search_limits& limits);
// After a limited search: moves the chosen line to line 0, where the best-move
// reply takes it from, with its ponder move.
void strength_search_end(thread_context& main, int searched_lines);
