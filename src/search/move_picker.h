// SPDX-License-Identifier: GPL-3.0-or-later
// Staged move ordering: the transposition move, winning captures and killers are
// handed out before the quiet moves are even generated; losing captures come last.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/thread_records.h"


// Stage codes of the pickers (main search here, quiescence in quiesce.cpp).
enum picker_stage : uint8_t {
  stage_end = 0,
  stage_trans,
  stage_good_captures,
  stage_killers,
  stage_quiets,
  stage_bad_captures,
  stage_evasions,
  stage_q_evasions,
  stage_q_captures,
  stage_q_checks,
};

// Entry points into stage_table.
constexpr int stage_start_evasions = 0;
constexpr int stage_start_main = 2;
constexpr int stage_start_q_evasions = 8;
constexpr int stage_start_q_checks = 10;
constexpr int stage_start_q_captures = 13;

// The stage sequences, each ended by stage_end. Constant, so every thread reads it freely.
inline constexpr uint8_t stage_table[15] = {
    stage_evasions,      stage_end,                                                  // evasions
    stage_trans,         stage_good_captures, stage_killers, stage_quiets,
    stage_bad_captures,  stage_end,                                                  // main
    stage_q_evasions,    stage_end,                                                  // quiescence evasions
    stage_q_captures,    stage_q_checks,      stage_end,                             // quiescence with checks
    stage_q_captures,    stage_end,                                                  // quiescence captures
};

// The ordering state of one node; a local of the node's frame.
struct move_picker {
  move tt_move;
  move killer_1;
  move killer_2;
  int stage_index;    // next code to read from stage_table
  int list_kind;      // the stage that filled list
  int next_index;     // next element of list to hand out
  int history_slot;   // history index of a move handed out by QUIETS, -1 for any other move
  // Set by a caller that prunes late quiet moves: QUIETS then hands its moves out
  // pseudo-legal, with last_unchecked set, and the caller tests the king's safety only
  // for a move it does not skip.
  bool defer_quiet_legality;
  bool last_unchecked;  // the last move handed out still needs move_keeps_king_safe
  position* pos;
  const check_set* checkers;
  move_list list;
  move_list bad_captures;  // deferred by GOOD_CAPTURES, handed out by BAD_CAPTURES
};

constexpr int history_value_max = 16384;

// Whether the history value of the last move handed out is below limit. The value is
// history_hits * 16384 / history_tries (rounded down) for a move from QUIETS and 16384 for
// every other move; for a whole limit it is below it exactly when hits * 16384 is below
// limit * tries, so the test needs no division.
inline bool picker_history_below(const move_picker& picker, const thread_context& context, int limit) {
  if (picker.history_slot < 0) return history_value_max < limit;
  return int64_t(context.history_hits[picker.history_slot]) * history_value_max <
         int64_t(limit) * context.history_tries[picker.history_slot];
}

// Prepares the picker of a node. In check the legal evasions are generated, scored
// and sorted at once (list.count tells a single-reply node).
void picker_init(move_picker& picker, position& pos, const check_set& checkers, int depth, int height, move tt_move,
                 const thread_context& context);

// The next legal move of the node, or 0 when there are no more.
move picker_next(move_picker& picker, const thread_context& context);

// Scores a list in place for the root ordering and the evasions: transposition move,
// captures by victim and exchange test, killers of the height, quiet moves by history.
void list_score(move_list& list, position& pos, int height, move tt_move, const thread_context& context);

// Scores the quiescence evasions: captures by victim, quiet moves -24000.
void list_score_quiesce(move_list& list, position& pos);

// A capture, promotion or en-passant capture; everything else (castles too) is quiet.
inline bool move_is_tactical(const position& pos, move m) { return move_victim(pos, m) != 0 || (m & 0x8000) != 0; }

// Capture-stage score: en passant 5, capture 6 * victim type - mover type + 5,
// promotion onto an empty square promoted type - 5.
inline int capture_score(const position& pos, move m) {
  const int victim = pos.cells[move_to(m)];
  if (victim != 0) return 6 * type_of_piece[victim] - type_of_piece[pos.cells[move_from(m)]] + 5;
  if (move_kind(m) == move_en_passant) return 5;
  // Promotion onto an empty square: the promotion field 0..3 is knight..queen, types 1..4.
  return ((m >> 12) & 3) + 1 - 5;
}

// Whether a killer is a pseudo-legal quiet move of the position.
bool killer_is_playable(position& pos, move m);
