// SPDX-License-Identifier: GPL-3.0-or-later
// Quiescence search: captures and promotions (quiet checks in the first plies, all
// evasions in check) until the static evaluation can be trusted.
#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "core/values.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/exchange.h"
#include "eval/weights.h"
#include "search/move_picker.h"
#include "search/move_sort.h"
#include "search/poll.h"
#include "search/search_limits.h"
#include "search/search_node.h"
#include "search/thread_records.h"

bool draw_by_rule(position& pos) {
  const int clock = pos.halfmove_clock;
  if (clock >= 100) return clock > 100 || !board_checkmated(pos);
  // Repetition: the same side to move, so every second key from four plies back,
  // within the reversible moves.
  const uint64_t* history = pos.history + pos.history_len;
  for (int k = 4; k <= clock; k += 2)
    if (history[-k] == pos.hash) return true;
  return false;
}

bool corner_king_stalemate(const position& pos, int side) {
  if (pos.pawn_list_len[side] != 0) return false;
  const square king = king_square(pos, side);
  if (king != sq_a1 && king != sq_h1 && king != sq_a8 && king != sq_h8) return false;
  const int own_flag = side + 1;
  for (int i = 0; i < 8; ++i) {
    const square s = king + king_steps[i];
    const int cell = pos.cells[s];
    if (cell == cell_edge || (cell & own_flag) != 0) continue;
    if (!square_attacked(pos, s, side ^ 1)) return false;
  }
  return true;
}

namespace {

// Delta pruning leaves alone the moves that may change the picture by more than
// material: checks, pawns reaching the seventh or eighth rank, queen captures and
// captures of a pawn about to promote.
bool delta_exempt(position& pos, move m) {
  const int side = pos.side;
  const square from = move_from(m);
  const square to = move_to(m);
  const int mover = pos.cells[from];
  const int victim = pos.cells[to];
  const int relative_rank = (to >> 4) ^ rank_flip[side];
  if ((mover & mask_pawn) != 0 && relative_rank >= 10) return true;
  if ((victim & flag_queen) == flag_queen) return true;
  if ((victim & mask_pawn) != 0 && relative_rank <= 5) return true;
  return move_gives_check(pos, m);
}

}  // namespace

int quiesce(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, thread_context& context) {
  ++context.progress.nodes;
  pv[0] = 0;
  if (height > context.progress.seldepth) context.progress.seldepth = height;
  if (--context.control.poll_countdown <= 0) {
    context.control.poll_countdown += context.control.poll_interval;
    search_poll(context);
  }

  if (draw_by_rule(pos)) return 0;
  if (pos.men_count < 5 && draw_recognise(pos, context.eval)) return 0;

  int bound_value;
  if (mate_distance_prune(pos, height, alpha, beta, bound_value)) return bound_value;

  check_set checks;
  board_checkers(pos, checks);
  const bool in_check = checks.count > 0;
  if (in_check) ++depth;  // the evasion node keeps its parent's depth

  if (height >= height_limit) return evaluate(pos, alpha, beta, context.eval);

  const search_settings& settings = current_settings;
  int best;
  int futility_base;
  if (!in_check) {
    if (pos.piece_list_len[pos.side] == 1 && corner_king_stalemate(pos, pos.side)) return 0;
    best = evaluate(pos, alpha, beta, context.eval);
    if (best > alpha) {
      alpha = best;
      if (best >= beta) return best;
    }
    futility_base = settings.use_delta ? best + settings.delta_margin : value_mate;
  } else {
    best = value_none;
    futility_base = value_mate;
  }
  const bool delta_on = settings.use_delta && beta == alpha + 1 && !in_check;

  int stage_index;
  if (in_check)
    stage_index = stage_start_q_evasions;
  else if (depth >= context.check_floor)
    stage_index = stage_start_q_checks;
  else
    stage_index = stage_start_q_captures;

  move_list list;
  uint16_t child_pv[pv_capacity];
  for (;;) {
    const int stage = stage_table[stage_index++];
    if (stage == stage_end) break;
    if (stage == stage_q_evasions) {
      movegen_evasions(list, pos, checks, false, false);
      list_score_quiesce(list, pos);
      list_sort(list);
    } else if (stage == stage_q_captures) {
      list.count = 0;
      movegen_captures(list, pos);
      if (pos.en_passant != 0) movegen_en_passant(list, pos, pos.en_passant);
      if (list.count >= 2) {
        for (int i = 0; i < list.count; ++i) list.scores[i] = int16_t(capture_score(pos, list.moves[i]));
        list_sort(list);
      }
    } else {
      movegen_checks_and_castles(list, pos);
    }

    for (int i = 0; i < list.count; ++i) {
      const move m = list.moves[i];
      // Delta pruning: a move that cannot lift the score over alpha by material is
      // not searched; its optimistic value still counts towards the best score.
      // Every quiet check is exempt, so the checks stage skips the test.
      int delta = 0;
      bool delta_raises_best = false;
      if (delta_on && stage != stage_q_checks) {
        const square to = move_to(m);
        delta = futility_base;
        if (move_kind(m) == move_en_passant)
          delta += 100;
        else if (pos.cells[to] != 0)
          delta += piece_value[pos.cells[to]];
        if (move_is_promotion(m)) delta += 900;
        if (delta <= alpha) {
          if (delta > best)
            delta_raises_best = true;  // decided once the move is known legal and not losing
          else if (!delta_exempt(pos, m))
            continue;  // pruned and no better than the best score: nothing else to learn
        }
      }

      if (stage == stage_q_captures) {
        if (!capture_not_losing(m, pos)) continue;  // losing captures are dropped
      } else if (stage == stage_q_checks) {
        if (exchange_value(m, pos) < 0) continue;
      }
      if (!move_keeps_king_safe(m, pos)) continue;

      if (delta_raises_best && !delta_exempt(pos, m)) {
        best = delta;
        pv[0] = 0;
        continue;
      }

      undo_record undo;
      board_make_move(pos, m, undo);
      const int value = -quiesce(pos, -beta, -alpha, depth - 1, height + 1, child_pv, context);
      board_unmake_move(pos, m, undo);

      if (value > best) {
        best = value;
        pv_join(pv, m, child_pv);
        if (value > alpha) {
          alpha = value;
          if (value >= beta) return value;
        }
      }
    }
  }
  if (best == value_none) return height - value_mate;  // in check without a legal evasion
  return best;
}

bool mate_distance_prune(const position& pos, int height, int& alpha, int& beta, int& value) {
  if (alpha < height - value_mate + 2) {
    const int lower = board_checkmated(pos) ? height - value_mate : height - value_mate + 2;
    if (alpha < lower) {
      alpha = lower;
      if (alpha >= beta) {
        value = alpha;
        return true;
      }
    }
  }
  // The side to move mates at the soonest with its next move.
  if (beta > value_mate - height - 1) {
    beta = value_mate - height - 1;
    if (beta <= alpha) {
      value = beta;
      return true;
    }
  }
  return false;
}
