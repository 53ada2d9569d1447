// SPDX-License-Identifier: GPL-3.0-or-later
// The staged move picker of the main search and the list scoring shared with the
// root ordering and the evasions.
#include "search/move_picker.h"

#include "board/evasions.h"
#include "eval/exchange.h"
#include "search/history.h"
#include "search/move_sort.h"
#include "search/thread_records.h"

// Hands out a node's moves one at a time, building each group only once the previous one is used
// up, so an early cutoff saves the later generators. picker_init chooses the entry point into
// stage_table; picker_next then drains the current list through its stage's filters and calls
// stage_fill for the next one. In check, one scored and sorted evasion list replaces the stages.
// The picker keeps pointers to the position and check set, so both must outlive it, and the node's
// position must be restored before each picker_next call.
bool killer_is_playable(position& pos, move m) {
  const int kind = move_kind(m);
  // Castling is settled by generating the position's castles and looking the move up, not by the
  // pseudo-legality test below.
  if (kind == move_castle) {
    move_list castles;
    castles.count = 0;
    movegen_castles(castles, pos);
    return move_list_contains(castles, m);
  }
  if (kind != 0) return false;
  // Quiet only: the destination must be empty (killers never capture).
  if (pos.cells[move_to(m)] != 0) return false;
  return move_is_pseudo_legal(m, pos);
}

// Scores fall into separate bands, so one sort yields the whole order: transposition move,
// captures that do not lose, killers, quiet moves, losing captures.
void list_score(move_list& list, position& pos, int height, move tt_move, const thread_context& context) {
  if (list.count < 2) return;
  const move killer_1 = context.killers[height][0];
  const move killer_2 = context.killers[height][1];
  for (int i = 0; i < list.count; ++i) {
    const move m = list.moves[i];
    int score;
    if (m == tt_move) {
      score = 32766;
    } else if (move_is_tactical(pos, m)) {
      // For example, a type 4 man taking type 1 scores 6 - 4 + 5 = 7, giving 4007 if the exchange
      // holds and -27993 if it loses, below even a quiet move without history.
      score = capture_score(pos, m) + (capture_not_losing(m, pos) ? 4000 : -28000);
    } else if (m == killer_1) {
      score = 4;
    } else if (m == killer_2) {
      score = 2;
    } else {
      // History 0 gives -24000 and 16384 gives -7616, so quiet moves stay below the killers and
      // fit in 16 bits.
      score = context.history_score[history_index(pos, m)] - 24000;
    }
    list.scores[i] = int16_t(score);
  }
}

void list_score_quiesce(move_list& list, position& pos) {
  for (int i = 0; i < list.count; ++i) {
    const move m = list.moves[i];
    list.scores[i] = int16_t(move_is_tactical(pos, m) ? capture_score(pos, m) : -24000);
  }
}

void picker_init(move_picker& picker, position& pos, const check_set& checkers, int /*depth*/, int height, move tt_move,
                 const thread_context& context) {
  picker.tt_move = tt_move;
  picker.killer_1 = context.killers[height][0];
  picker.killer_2 = context.killers[height][1];
  picker.pos = &pos;
  picker.checkers = &checkers;
  picker.next_index = 0;
  picker.history_slot = -1;
  // Reset here, so a caller that wants deferral must set it after this call.
  picker.defer_quiet_legality = false;
  picker.last_unchecked = false;
  picker.bad_captures.count = 0;
  if (checkers.count > 0) {
    movegen_evasions(picker.list, pos, checkers, true, false);
    list_score(picker.list, pos, height, tt_move, context);
    list_sort(picker.list);
    picker.list_kind = stage_evasions;
    // The list is already filled, so the index points past the evasions at stage_end and the
    // picker finishes once they run out.
    picker.stage_index = stage_start_evasions + 1;
  } else {
    // An empty list sends the first picker_next call straight to stage_fill.
    picker.list.count = 0;
    picker.list_kind = stage_end;
    picker.stage_index = stage_start_main;
  }
}

namespace {

// Fills the list for the next stage; false when the picker has no more stages.
bool stage_fill(move_picker& picker, const thread_context& context) {
  position& pos = *picker.pos;
  move_list& list = picker.list;
  const int stage = stage_table[picker.stage_index++];
  picker.list_kind = stage;
  picker.next_index = 0;
  list.count = 0;
  switch (stage) {
    case stage_trans:
      if (picker.tt_move != 0) list.moves[list.count++] = picker.tt_move;
      // True even with an empty list: picker_next then simply asks for the following stage.
      return true;
    case stage_good_captures:
      movegen_captures(list, pos);
      if (pos.en_passant != 0) movegen_en_passant(list, pos, pos.en_passant);
      if (list.count >= 2) {
        for (int i = 0; i < list.count; ++i) list.scores[i] = int16_t(capture_score(pos, list.moves[i]));
        list_sort(list);
      }
      picker.bad_captures.count = 0;
      return true;
    case stage_killers:
      if (picker.killer_1 != 0) list.moves[list.count++] = picker.killer_1;
      if (picker.killer_2 != 0) list.moves[list.count++] = picker.killer_2;
      return true;
    case stage_quiets:
      movegen_quiets(list, pos);
      movegen_castles(list, pos);
      if (list.count >= 2) {
        const uint16_t* history = context.history_score;
        for (int i = 0; i < list.count; ++i)
          list.scores[i] = int16_t(history[history_index(pos, list.moves[i])] - 24000);
        // History is unsigned, so no score is below -24000, as list_sort_above requires.
        list_sort_above(list, -24000);
      }
      return true;
    case stage_bad_captures:
      // These were set aside in capture-score order, so they need no new sort.
      for (int i = 0; i < picker.bad_captures.count; ++i) list.moves[i] = picker.bad_captures.moves[i];
      list.count = picker.bad_captures.count;
      return true;
    default:
      // Further calls read stage_end again and keep returning 0.
      picker.stage_index--;  // stay on the end code
      return false;
  }
}

}  // namespace

move picker_next(move_picker& picker, const thread_context& context) {
  position& pos = *picker.pos;
  for (;;) {
    move_list& list = picker.list;
    while (picker.next_index < list.count) {
      const int index = picker.next_index++;
      const move m = list.moves[index];
      picker.history_slot = -1;
      switch (picker.list_kind) {
        case stage_evasions:
          return m;
        case stage_trans:
          // The move was not generated from this position, so it needs the pseudo-legality test as
          // well.
          if (move_is_pseudo_legal(m, pos) && move_keeps_king_safe(m, pos)) return m;
          break;
        case stage_good_captures:
          // Its own stage has already dealt with this move; skipping it before the exchange test
          // also keeps it out of bad_captures.
          if (m == picker.tt_move) break;
          if (!capture_not_losing(m, pos)) {
            move_list& bad = picker.bad_captures;
            bad.moves[bad.count++] = m;
            break;
          }
          if (move_keeps_king_safe(m, pos)) return m;
          break;
        case stage_bad_captures:
          // The king's safety was not tested when the capture was deferred, so it is tested here.
          if (move_keeps_king_safe(m, pos)) return m;
          break;
        case stage_killers:
          if (m == picker.tt_move || !killer_is_playable(pos, m)) break;
          if (move_keeps_king_safe(m, pos)) return m;
          break;
        case stage_quiets:
          if (m == picker.tt_move || m == picker.killer_1 || m == picker.killer_2) break;
          if (picker.defer_quiet_legality) {
            picker.history_slot = history_index(pos, m);
            picker.last_unchecked = true;
            return m;
          }
          if (move_keeps_king_safe(m, pos)) {
            picker.history_slot = history_index(pos, m);
            return m;
          }
          break;
        default:
          break;
      }
    }
    if (!stage_fill(picker, context)) return 0;
  }
}
