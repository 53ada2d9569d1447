// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/driver.h"

#include <algorithm>
#include <cinttypes>
#include <csetjmp>
#include <type_traits>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "core/output.h"
#include "core/values.h"
#include "search/busy_nodes.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/move_sort.h"
#include "search/report.h"
#include "search/search_limits.h"
#include "search/search_node.h"
#include "search/search_timer.h"
#include "search/strength.h"
#include "search/thread_records.h"
#include "search/tt.h"

namespace {

constexpr int max_iteration_depth = 63;

void copy_root_position(thread_context& context) { context.pos = root_position; }

// The periodic check jumps from deep inside the search back to the abort point; that
// is well defined only while every frame it skips holds trivially destructible locals.
static_assert(std::is_trivially_destructible_v<move_picker>);
static_assert(std::is_trivially_destructible_v<move_list>);
static_assert(std::is_trivially_destructible_v<undo_record>);
static_assert(std::is_trivially_destructible_v<null_undo>);
static_assert(std::is_trivially_destructible_v<check_set>);

// Copies the root moves, zeroes and starts the clock, resets the ordering tables and
// orders the root list: everything a thread does before its first iteration.
void driver_prepare(thread_context& context) {
  context.root.list.count = root_moves.count;
  std::copy_n(root_moves.moves, root_moves.count, context.root.list.moves);
  std::copy_n(root_moves.scores, root_moves.count, context.root.list.scores);
  copy_root_position(context);

  search_timer& timer = context.progress.timer;
  timer = search_timer{};
  search_timer_start(context.progress);

  history_reset(context);
  context.check_floor = 1 - current_settings.check_plies;
  context.defers_busy = busy_nodes_used();
  search_prepare(context.root.list, context.pos, context);
}

// A helper deepens as the main thread does, through every line in turn, so that the
// extra cores help all the lines the GUI is shown; it applies no limit and stops
// only when told to.
void driver_iterate_helper(thread_context& context) {
  // Helpers never search for a strength level: their lines are the GUI's.
  const int last_line = std::max(current_limits.multipv, 0);
  for (int depth = 1; depth <= max_iteration_depth; ++depth) {
    for (int k = 0; k <= last_line; ++k) {
      context.progress.multipv_index = k;
      context.progress.iteration_depth = depth;
      context.control.may_stop = true;
      copy_root_position(context);
      search_root(context.root.list, context.pos, depth, depth <= 1, context);
      search_figures_update(context);
    }
    context.control.shared.completed_depth.store(depth, std::memory_order_relaxed);
  }
}

// The main thread: iterative deepening with one pass per principal variation, the
// reports, and the decision between passes whether the search has done enough.
void driver_iterate_main(thread_context& context) {
  search_progress& progress = context.progress;
  root_state& state = context.root.state;
  const search_limits& lim = current_limits;
  // A strength level may search more lines than the GUI shows, to choose among them.
  const int last_line = strength_last_line(lim.multipv, context.root.list.count);

  for (int depth = 1; depth <= max_iteration_depth; ++depth) {
    for (progress.multipv_index = 0; progress.multipv_index <= last_line; ++progress.multipv_index) {
      const int k = progress.multipv_index;
      protocol_print_line("info depth %d", depth);
      progress.iteration_depth = depth;
      state.depth = depth;
      state.value_dropped = false;
      state.best_changed = false;
      copy_root_position(context);

      search_root(context.root.list, context.pos, depth, depth <= 1, context);
      search_figures_update(context);

      if (k == last_line) {
        const int64_t nodes = search_nodes_total(context);
        protocol_print_line("info depth %d seldepth %d time %.0f nodes %" PRId64 " nps %.0f", depth, progress.seldepth,
                            progress.elapsed * 1000.0, nodes, search_speed(nodes, progress.elapsed));
      }

      context.control.may_stop = true;
      const move_list& list = context.root.list;
      if (depth == 1) {
        // One move far ahead of the rest: little reason to think long.
        if (list.count >= 2 && list.scores[0] >= list.scores[1] + 150) state.easy_move = true;
      } else {
        state.value_dropped_before = state.value_dropped;
        state.value_dropped = false;
      }
      state.last_value = context.lines[0].value;

      if (lim.depth_is_limited && k >= last_line && depth >= lim.depth_limit) state.stop_soon = true;
      if (lim.time_is_limited) {
        const double elapsed = progress.elapsed;
        if (elapsed >= lim.time_target && !state.value_dropped_before) state.stop_soon = true;
        if (elapsed >= 0.2 * lim.time_target && state.easy_move) state.stop_soon = true;
        if (elapsed >= 0.6 * lim.time_target && !state.value_dropped_before && !state.best_changed)
          state.stop_soon = true;
      }
      if (context.control.shared.stop_request.load(std::memory_order_relaxed)) return;
      // A level's thinking ends with its budget, pondering or not.
      if (k == last_line && strength_budget_spent(progress.nodes)) return;
      if (state.stop_soon && !lim.infinite) return;
    }
  }
}

// Kept out of line so that no frame of the iterations shares search_thread_run's
// frame, whose locals a jump back to the abort point would leave indeterminate.
[[gnu::noinline]] void driver_run(thread_context& context) {
  driver_prepare(context);
  if (context.number == 0)
    driver_iterate_main(context);
  else
    driver_iterate_helper(context);
}

bool move_starts_earlier_line(const thread_context& context, int lines, move m) {
  for (int j = 0; j < lines; ++j)
    if (context.lines[j].move == m) return true;
  return false;
}

}  // namespace

void search_prepare(move_list& list, position& pos, thread_context& context) {
  // Ascending move code first: the order every later score ties fall back on.
  for (int i = 0; i < list.count; ++i) {
    const move m = list.moves[i];
    const int promotion = move_is_promotion(m) ? (m >> 12) & 3 : 0;
    list.scores[i] = static_cast<int16_t>(-((move_from_index(m) * 64 + move_to_index(m)) * 4 + promotion));
  }
  list_sort(list);

  tt_probe_result hit{};
  const move tt_move = tt_probe(pos.hash, hit) ? hit.best : move_none;
  list_score(list, pos, 0, tt_move, context);
  list_sort(list);
}

void search_thread_run(thread_context& context) {
  // The periodic check abandons the search by jumping back here from any depth.
  if (setjmp(context.control.abort_point) == 0) driver_run(context);
  search_figures_update(context);
  context.progress.nodes_shared.store(context.progress.nodes, std::memory_order_relaxed);
}

int search_root(move_list& list, position& pos, int depth, bool first_iteration, thread_context& context) {
  search_progress& progress = context.progress;
  root_state& state = context.root.state;
  const int k = progress.multipv_index;

  ++progress.nodes;
  --context.control.poll_countdown;

  if (k == 0)
    for (int i = 0; i < list.count; ++i) list.scores[i] = value_none;
  int best = value_none;
  int alpha = -value_mate;

  const bool in_check = board_in_check(pos);
  for (int i = 0; i < list.count; ++i) {
    const move m = list.moves[i];
    if (k > 0 && move_starts_earlier_line(context, k, m)) continue;

    state.depth = depth;
    state.move = m;
    state.move_index = i;
    state.move_count = list.count;

    if (context.number == 0) {
      search_figures_update(context);
      if (progress.elapsed >= 1.0) {
        char text[8];
        move_to_text(m, text, sizeof text);
        protocol_print_line("info currmove %s currmovenumber %d", text, i + 1);
      }
    }

    const bool single_reply = in_check && list.count == 1;
    bool extended = false;
    const int new_depth = new_depth_for_move(depth, m, pos, single_reply, true, false, extended);
    undo_record undo;
    board_make_move(pos, m, undo);

    uint16_t child_pv[pv_capacity];
    child_pv[0] = 0;
    const int alpha_before = alpha;
    int value;
    if (first_iteration || best == value_none) {
      value = -search_node(pos, -value_mate, -alpha, new_depth, 1, child_pv, node_pv, extended, context);
      if (value <= alpha || value >= value_mate) {
        state.best_changed = true;
        state.easy_move = false;
        state.stop_soon = false;
        report_currmove(context);
        if (value <= alpha) alpha = -value_mate;
        value = -search_node(pos, -value_mate, value_mate, new_depth, 1, child_pv, node_pv, extended, context);
      }
    } else {
      value = -search_node(pos, -alpha - 1, -alpha, new_depth, 1, child_pv, node_cut, extended, context);
      if (value > alpha) {
        state.best_changed = true;
        state.easy_move = false;
        state.stop_soon = false;
        report_currmove(context);
        value = -search_node(pos, -value_mate, -alpha, new_depth, 1, child_pv, node_pv, extended, context);
      }
    }
    board_unmake_move(pos, m, undo);

    list.scores[i] = static_cast<int16_t>(value > alpha_before ? std::min(value, value_mate) : -value_mate);

    if (value > best) {
      if (best == value_none || value > alpha) {
        root_line& line = context.lines[k];
        line.move = m;
        line.value = value;
        line.bound = value <= alpha ? bound_upper : value >= value_mate ? bound_lower : bound_exact;
        line.depth = depth;
        line.pv[0] = m;
        int n = 0;
        while (n + 1 < pv_capacity - 1 && child_pv[n] != 0) {
          line.pv[n + 1] = child_pv[n];
          ++n;
        }
        line.pv[n + 1] = 0;
        report_line(context);
      }
      best = value;
      if (value > alpha) {
        if (!first_iteration) alpha = value;
        if (value >= value_mate) break;
      }
    }
  }

  list_sort(list);
  if (best > -value_mate && best < value_mate) pv_to_tt(context.lines[k].pv, pos, context);
  return best;
}

void pv_to_tt(const uint16_t* pv, position& pos, const thread_context& context) {
  const move m = pv[0];
  if (m == move_none || m == move_null) return;
  undo_record undo;
  board_make_move(pos, m, undo);
  pv_to_tt(pv + 1, pos, context);
  board_unmake_move(pos, m, undo);
  tt_store_move(pos.hash, m, context.number);
}
