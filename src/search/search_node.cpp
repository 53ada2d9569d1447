// SPDX-License-Identifier: GPL-3.0-or-later
// The main alpha-beta search below the root and the verification search after a
// null-move fail-high.
#include "search/search_node.h"

#include <time.h>

#include <algorithm>
#include <cstdint>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "core/values.h"
#include "egbb/bitbases.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/exchange.h"
#include "search/busy_nodes.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/poll.h"
#include "search/quiesce.h"
#include "search/search_limits.h"
#include "search/thread_records.h"
#include "search/tt.h"

namespace {

// Nodes' worth of clock-check countdown a bitbase probe uses up per microsecond it takes
// (a node takes well under a microsecond).
constexpr int probe_nodes_per_microsecond = 4;
constexpr int64_t longest_probe_charge = 100000;  // microseconds

int64_t monotonic_microseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

inline void node_enter(thread_context& context, uint16_t* pv, int height) {
  ++context.progress.nodes;
  pv[0] = 0;
  if (height > context.progress.seldepth) context.progress.seldepth = height;
  if (--context.control.poll_countdown <= 0) {
    context.control.poll_countdown += context.control.poll_interval;
    search_poll(context);
  }
}

// The quiet best move of a node earns its killer slot and history; at a cutoff the
// quiet moves searched before it are debited.
void ordering_update(thread_context& context, const position& pos, int height, int depth, move best_move, bool cutoff,
                     const move* searched, int played) {
  if (best_move == 0 || move_is_tactical(pos, best_move)) return;
  killer_update(context, height, best_move);
  history_bonus(context, pos, best_move, depth);
  if (!cutoff) return;
  for (int i = 0; i < played && searched[i] != best_move; ++i) history_debit(context, pos, searched[i]);
  history_credit(context, pos, best_move);
}

// The quiescence search takes over at depth 0; a principal-variation horizon looks one
// ply deeper for quiet checks.
inline int horizon(position& pos, int alpha, int beta, int height, uint16_t* pv, int node_kind,
                   thread_context& context) {
  const int check_plies = current_settings.check_plies;
  context.check_floor = node_kind == node_pv ? -check_plies : 1 - check_plies;
  return quiesce(pos, alpha, beta, 0, height, pv, context);
}

// search_node for a child, with the horizon handled here so that a child at depth 0
// costs no main-search frame.
inline int search_child(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, int node_kind,
                        bool extended_capture, thread_context& context) {
  if (depth <= 0) return horizon(pos, alpha, beta, height, pv, node_kind, context);
  return search_node(pos, alpha, beta, depth, height, pv, node_kind, extended_capture, context);
}

}  // namespace

int search_verify(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, move tt_move,
                  move& best_move, thread_context& context) {
  node_enter(context, pv, height);
  check_set checks;
  board_checkers(pos, checks);
  move_picker picker;
  picker_init(picker, pos, checks, depth, height, tt_move, context);
  int best = value_none;
  best_move = 0;
  uint16_t child_pv[pv_capacity];
  for (move m; (m = picker_next(picker, context)) != 0;) {
    bool child_extended;
    const int new_depth = new_depth_for_move(depth, m, pos, false, false, false, child_extended);
    undo_record undo;
    board_make_move(pos, m, undo);
    if (new_depth > 0) tt_prefetch(pos.hash);
    const int value =
        -search_child(pos, -beta, -alpha, new_depth, height + 1, child_pv, node_all, child_extended, context);
    board_unmake_move(pos, m, undo);
    if (value > best) {
      best = value;
      pv_join(pv, m, child_pv);
      if (value > alpha) {
        alpha = value;
        best_move = m;
        if (value >= beta) return value;
      }
    }
  }
  return best == value_none ? 0 : best;
}

int search_node(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, int node_kind,
                bool extended_capture, thread_context& context) {
  if (depth <= 0) return horizon(pos, alpha, beta, height, pv, node_kind, context);
  const search_settings& settings = current_settings;
  node_enter(context, pv, height);

  if (draw_by_rule(pos)) return 0;

  // Bitbases for five men and fewer, the draw recogniser for four and fewer.
  if (pos.men_count <= 5) {
    if (bitbases_available.load(std::memory_order_relaxed)) {
      const int limit = 2 * context.progress.iteration_depth / 3;
      if (pos.men_count < 5 || height <= limit) {
        if (height >= limit || pos.material_change_square != 0 || (pos.last_mover & mask_pawn) != 0) {
          int32_t score;
          // A probe takes from a microsecond to a millisecond (a Syzygy distance probe plays
          // through every move): it counts toward the next clock check by its time, or a
          // search among slow probes would read the clock too rarely and overrun its time.
          const int64_t before = monotonic_microseconds();
          const bool known = bitbases_probe(pos, score, context.number == 0);
          const int64_t took = std::min(monotonic_microseconds() - before, longest_probe_charge);
          context.control.poll_countdown -= static_cast<int>(took) * probe_nodes_per_microsecond;
          if (known) return tt_value_from_table(score, height);
        }
      }
    }
    if (pos.men_count <= 4 && draw_recognise(pos, context.eval)) return 0;
  }

  int bound_value;
  if (mate_distance_prune(pos, height, alpha, beta, bound_value)) return bound_value;
  const int entry_alpha = alpha;
  const bool pv_node = node_kind == node_pv;

  // Transposition table: cutoffs in zero-window nodes only.
  tt_probe_result hit;
  tt_probe(pos.hash, hit);
  move tt_move = hit.best;
  if (!pv_node) {
    int bound = hit.bound;
    bool usable = true;
    if (hit.depth < depth) {
      // A mate bound stays valid whatever depth it was found at.
      if (hit.value < -value_mate_threshold && (bound & bound_upper) != 0)
        bound = bound_upper;
      else if (hit.value > value_mate_threshold && (bound & bound_lower) != 0)
        bound = bound_lower;
      else
        usable = false;
    }
    if (usable && bound != bound_none) {
      const int value = tt_value_from_table(hit.value, height);
      if (bound == bound_exact || (bound == bound_lower && value >= beta) ||
          (bound == bound_upper && value <= alpha))
        return value;
    }
  }

  if (height >= height_limit) return evaluate(pos, alpha, beta, context.eval);

  check_set checks;
  board_checkers(pos, checks);
  const bool in_check = checks.count > 0;

  // The static evaluation, computed at most once per node.
  int static_eval = 0;
  bool have_eval = false;
  auto node_eval = [&]() {
    if (!have_eval) {
      static_eval = evaluate(pos, alpha, beta, context.eval);
      have_eval = true;
    }
    return static_eval;
  };

  uint16_t child_pv[pv_capacity];
  move searched[move_list_size];
  int played = 0;
  int best = value_none;
  move best_move = 0;

  const bool null_allowed = settings.use_null && depth >= 2;
  if (null_allowed && !pv_node && !in_check && beta >= -value_mate_threshold && beta <= value_mate_threshold &&
      pos.piece_list_len[pos.side] >= 2) {
    const bool skip = settings.null_fail_high_only && depth > settings.null_reduction + 1 && node_eval() < beta;
    if (!skip) {
      null_undo undo;
      board_make_null(pos, undo);
      const int null_depth = depth - settings.null_reduction - 1;
      if (null_depth > 0) tt_prefetch(pos.hash);  // the child probes the table first
      const int value =
          -search_child(pos, -beta, -beta + 1, null_depth, height + 1, child_pv, -node_kind, false, context);
      board_unmake_null(pos, undo);
      if (value >= beta) {
        if (!settings.use_verification || depth <= settings.verify_reduction ||
            (settings.verify_endgame_only && pos.piece_list_len[pos.side] > 3)) {
          best = value < value_mate_threshold ? value : value_mate_threshold;
          tt_store(pos.hash, 0, depth, bound_lower, tt_value_to_table(best, height), context.number);
          return best;
        }
        move verified = 0;
        const int checked = search_verify(pos, alpha, beta, depth - settings.verify_reduction, height, child_pv,
                                          tt_move, verified, context);
        if (checked >= beta) {
          best = checked;
          best_move = verified;
          for (int i = 0; (pv[i] = child_pv[i]) != 0; ++i) {
          }
          searched[0] = verified;
          ordering_update(context, pos, height, depth, best_move, true, searched, 1);
          const int bound = (best > entry_alpha ? bound_lower : 0) + (best < beta ? bound_upper : 0);
          tt_store(pos.hash, best_move, depth, bound, tt_value_to_table(best, height), context.number);
          return best;
        }
      }
    }
  } else if (!null_allowed && !pv_node && depth <= 3) {
    // Razoring: far below beta, trust the quiescence search.
    if (node_eval() < beta - 300) {
      const int value = quiesce(pos, alpha, beta, 0, height, pv, context);
      if (value < beta) return value;
    }
  }

  // Internal iterative deepening finds a first move for a principal-variation node.
  if (pv_node && depth >= 3 && tt_move == 0) {
    const int reduced = depth - 2 < depth / 2 ? depth - 2 : depth / 2;
    int value = search_node(pos, alpha, beta, reduced, height, child_pv, node_pv, false, context);
    if (value <= alpha) value = search_node(pos, -value_mate, beta, reduced, height, child_pv, node_pv, false, context);
    tt_move = child_pv[0];
  }

  move_picker picker;
  picker_init(picker, pos, checks, depth, height, tt_move, context);
  picker.defer_quiet_legality = true;  // many late quiet moves are pruned unmade
  const bool single_reply = in_check && picker.list.count == 1;

  bool tactical_phase = true;
  bool have_futility = false;
  int futility_value = 0;
  // Move-count pruning skips late quiet moves whose cutoff record is below this.
  const bool count_pruning = !pv_node && depth <= 6;
  const int history_limit = count_pruning ? 2 * settings.history_threshold / (depth + depth % 2) : 0;
  const bool futility_depth = settings.use_futility && !pv_node && depth <= 5;
  const bool reduction_depth = settings.use_history_pruning && depth >= 3;
  // Searches a move already played on the board, takes it back and keeps the best;
  // true at a cutoff.
  auto search_made_move = [&](move m, undo_record& undo, int new_depth, bool reduced, bool child_extended) {
    const bool marks = context.defers_busy && new_depth >= busy_min_depth;
    if (marks) busy_position_enter(pos.hash, context.number);
    if (new_depth > 0) tt_prefetch(pos.hash);  // the child probes the table first
    int value;
    if (!pv_node) {
      value = -search_child(pos, -beta, -alpha, new_depth, height + 1, child_pv, -node_kind, child_extended, context);
      if (reduced && value >= beta)
        value =
            -search_child(pos, -beta, -alpha, new_depth + 1, height + 1, child_pv, -node_kind, child_extended, context);
    } else if (best == value_none) {
      value = -search_child(pos, -beta, -alpha, new_depth, height + 1, child_pv, node_pv, child_extended, context);
    } else {
      value =
          -search_child(pos, -alpha - 1, -alpha, new_depth, height + 1, child_pv, node_cut, child_extended, context);
      if (value > alpha)
        value = -search_child(pos, -beta, -alpha, new_depth, height + 1, child_pv, node_pv, child_extended, context);
      if (reduced && value >= beta)
        value =
            -search_child(pos, -beta, -alpha, new_depth + 1, height + 1, child_pv, node_pv, child_extended, context);
    }
    if (marks) busy_position_left(pos.hash, context.number);
    board_unmake_move(pos, m, undo);
    searched[played++] = m;

    if (value > best) {
      best = value;
      pv_join(pv, m, child_pv);
      if (value > alpha) {
        alpha = value;
        best_move = m;
        if (value >= beta) return true;
      }
    }
    if (node_kind == node_cut) node_kind = node_all;
    return false;
  };
  // Moves put off because another thread was on their positions, with the depth and
  // reduction the loop had already settled for them.
  struct deferred_move {
    move m;
    int8_t depth;
    bool reduced;
    bool extended;
  };
  constexpr int max_deferred = 32;
  deferred_move deferred[max_deferred];
  int deferred_count = 0;
  for (move m; (m = picker_next(picker, context)) != 0;) {
    bool child_extended;
    int new_depth = new_depth_for_move(depth, m, pos, single_reply, pv_node, extended_capture, child_extended);
    bool reduced = false;
    // A quiet move still to be tested for legality; tested before anything it does
    // can count (futility's best value, the end of the tactical phase, the search).
    bool unchecked = picker.last_unchecked;
    picker.last_unchecked = false;
    // Deferred moves count as tried: the pruning rules follow the order of the picker.
    const int tried = played + deferred_count;

    if (!in_check && new_depth < depth) {
      const bool quiet = !move_is_tactical(pos, m);
      // A move no rule below could touch needs no passed-pawn test. In a
      // principal-variation node a passed pawn move has been extended already.
      const bool may_prune =
          (count_pruning && tried >= depth + 1) || (futility_depth && quiet) || (reduction_depth && tried >= 3);
      if (may_prune && !(!pv_node && move_makes_passed_pawn(pos, m))) {
        // Move-count pruning: late quiet moves with a poor cutoff record.
        if (count_pruning && tried >= depth + 1 && picker_history_below(picker, context, history_limit)) continue;
        if (unchecked) {
          if (!move_keeps_king_safe(m, pos)) continue;
          unchecked = false;
        }
        // Futility pruning: a quiet move that cannot lift the evaluation over alpha.
        if (futility_depth && quiet) {
          if (!have_futility) {
            const int margin = depth == 1 ? settings.futility_margin : settings.ext_futility_margin + 100 * (depth % 2);
            futility_value = node_eval() + margin;
            have_futility = true;
          }
          if (futility_value <= alpha) {
            if (futility_value > best) {
              best = futility_value;
              pv[0] = 0;
            }
            continue;
          }
        }
        // Late-move reduction: the first quiet move reached here (often a killer) ends
        // the tactical phase and is itself reduced, and so is every move after it.
        if (reduction_depth && tried >= 3) {
          if (tactical_phase && quiet) tactical_phase = false;
          if (!tactical_phase && (!pv_node || tried >= 6)) {
            reduced = true;
            --new_depth;
          }
        }
      }
    }

    if (unchecked && !move_keeps_king_safe(m, pos)) continue;

    undo_record undo;
    board_make_move(pos, m, undo);
    // Another thread is on this move's position: come back to it after the rest.
    if (context.defers_busy && played > 0 && new_depth >= busy_min_depth && deferred_count < max_deferred &&
        busy_elsewhere(pos.hash, context.number)) {
      board_unmake_move(pos, m, undo);
      deferred[deferred_count++] = {m, static_cast<int8_t>(new_depth), reduced, child_extended};
      continue;
    }
    if (search_made_move(m, undo, new_depth, reduced, child_extended)) break;
  }
  // The deferred moves, searched whether or not their positions are still busy.
  for (int i = 0; i < deferred_count && best < beta; ++i) {
    const deferred_move& d = deferred[i];
    undo_record undo;
    board_make_move(pos, d.m, undo);
    if (search_made_move(d.m, undo, d.depth, d.reduced, d.extended)) break;
  }

  if (best == value_none) return in_check ? height - value_mate : 0;  // mate or stalemate, not stored

  ordering_update(context, pos, height, depth, best_move, best >= beta, searched, played);
  const int bound = (best > entry_alpha ? bound_lower : 0) + (best < beta ? bound_upper : 0);
  tt_store(pos.hash, best_move, depth, bound, tt_value_to_table(best, height), context.number);
  return best;
}
