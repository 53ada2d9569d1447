// SPDX-License-Identifier: GPL-3.0-or-later
// The alpha-beta search below the root: draw rules, bitbases, mate-distance bounds,
// table cutoffs, null move with verification, razoring, internal deepening,
// extensions, move-count and futility pruning and late-move reductions.
#pragma once

#include <cstdint>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/exchange.h"

struct thread_context;

// Node kinds: principal variation (open window), expected cut and expected all node.
constexpr int node_pv = 0;
constexpr int node_cut = 1;
constexpr int node_all = -1;

// Value of a node (fail-soft) from the window (alpha, beta); fills pv (ended by 0).
// extended_capture: the move leading here was a capture extended as a recapture.
int search_node(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, int node_kind,
                bool extended_capture, thread_context& context);

// Plain alpha-beta over one node after a null-move fail-high: no table, no null move,
// no pruning. best_move receives the move that raised alpha (0 if none).
int search_verify(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, move tt_move,
                  move& best_move, thread_context& context);

// Whether the move gives check. Inline: both searches ask it for most moves they try.
inline bool move_gives_check(position& pos, move m) {
  const int side = pos.side;
  // Castles, promotions and en passant: play it and look.
  if (move_kind(m) != 0) return move_checks_when_played(pos, m);
  const square from = move_from(m);
  const square to = move_to(m);
  const square king = king_square(pos, side ^ 1);
  const int mover = pos.cells[from];

  // Direct check from the destination (the from-square counts as empty).
  const int direct = king - to;
  if ((mover & mask_pawn) != 0) {
    if (direct == pawn_step[side] - 1 || direct == pawn_step[side] + 1) return true;
  } else if ((mover & flag_king) == 0 && (mover & attacker_mask[direct]) != 0) {
    if ((mover & flag_knight) != 0) return true;
    const uint64_t between = squares_between(to, king, line_direction(direct));
    if ((between & pos.occupied & ~square_bit(from)) == 0) return true;
  }

  // Discovered check: the man leaves a line between the king and a friendly slider.
  const int direction = line_direction(from - king);
  if (direction == direction_none || line_direction(to - king) == direction) return false;
  if ((squares_between(king, from, direction) & pos.occupied) != 0) return false;
  const int behind = pos.cells[line_stop(pos.occupied, from, direction)];
  return (behind & (side + 1)) != 0 && (behind & slider_of_direction(direction)) != 0;
}

// Whether a pawn move lands where no pawn of either colour stands ahead on its file
// and no enemy pawn on the neighbouring files (judged before the move).
inline bool move_makes_passed_pawn(const position& pos, move m) {
  const square from = move_from(m);
  if ((pos.cells[from] & mask_pawn) == 0) return false;
  const int side = pos.side;
  const int other = side ^ 1;
  const square to = move_to(m);
  const int file = to & 15;
  const int rank = (to >> 4) ^ rank_flip[side];  // own frame, 4..11
  // Own-frame ranks above `rank` are bits rank - 3 .. 7 of own masks, and bits below
  // 11 - rank of the opponent's masks.
  const int own_ahead = ~((1 << (rank - 3)) - 1) & 0xFF;
  const int enemy_ahead = (1 << (11 - rank)) - 1;
  if ((pos.pawn_rank_bits[side][file] & own_ahead) != 0) return false;
  if ((pos.pawn_rank_bits[other][file] & enemy_ahead) != 0) return false;
  if ((pos.pawn_rank_bits[other][file - 1] & enemy_ahead) != 0) return false;
  if ((pos.pawn_rank_bits[other][file + 1] & enemy_ahead) != 0) return false;
  return true;
}

// depth - 1, or depth when the move is extended; extended_out tells whether the
// recapture rule fired (the child then does not extend its own captures by it).
// Inline: the main search asks it for every move.
inline int new_depth_for_move(int depth, move m, position& pos, bool single_reply, bool pv_node, bool extended_capture,
                              bool& extended_out) {
  extended_out = false;
  const int victim = move_victim(pos, m);
  // Open window: a piece capture that leaves a pawn ending or next to nothing.
  if (pv_node && victim != 0 && (victim & mask_pawn) == 0) {
    const int a = pos.piece_list_len[0];
    const int b = pos.piece_list_len[1];
    if (a + b == 3 || (a == 3 && b == 2) || (a == 2 && b == 3)) return depth;
  }
  if (single_reply) return depth;  // the only move out of check
  if (move_gives_check(pos, m)) {  // checks, unless they throw material away
    if (pv_node || exchange_value(m, pos) >= -100) return depth;
    return depth - 1;
  }
  if (!pv_node) return depth - 1;
  if (move_makes_passed_pawn(pos, m)) return depth;
  // A capture that does not lose, but not the one answering an extended capture.
  if (victim != 0 && move_kind(m) != move_en_passant && !extended_capture && exchange_value(m, pos) >= -100) {
    extended_out = true;
    return depth;
  }
  return depth - 1;
}
