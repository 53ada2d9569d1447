// The alpha-beta search below the root: draw rules, bitbases, mate-distance bounds,
// table cutoffs, null move with verification, razoring, internal deepening,
// extensions, move-count and futility pruning and late-move reductions.
#pragma once

#include <cstdint>

#include "board/geometry.h"

struct position;

// Node kinds: principal variation (open window), expected cut and expected all node.
constexpr int node_pv = 0;
constexpr int node_cut = 1;
constexpr int node_all = -1;

// Value of a node (fail-soft) from the window (alpha, beta); fills pv (ended by 0).
// extended_capture: the move leading here was a capture extended as a recapture.
int search_node(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, int node_kind,
                bool extended_capture, int thread);

// Plain alpha-beta over one node after a null-move fail-high: no table, no null move,
// no pruning. best_move receives the move that raised alpha (0 if none).
int search_verify(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, move tt_move,
                  move& best_move, int thread);

// depth - 1, or depth when the move is extended; extended_out tells whether the
// recapture rule fired (the child then does not extend its own captures by it).
int new_depth_for_move(int depth, move m, position& pos, bool single_reply, bool pv_node, bool extended_capture,
                       bool& extended_out);

// Whether the move gives check.
bool move_gives_check(position& pos, move m);

// Whether a pawn move lands where no pawn of either colour stands ahead on its file
// and no enemy pawn on the neighbouring files (judged before the move).
bool move_makes_passed_pawn(const position& pos, move m);
