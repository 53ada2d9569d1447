// SPDX-License-Identifier: GPL-3.0-or-later
// The quiescence search at the horizon: captures and promotions, quiet checks in its
// first plies, all evasions in check, with stand pat and delta pruning.
#pragma once

#include <cstdint>

struct position;
struct thread_context;

// Value of the position (fail-soft) from the window (alpha, beta); depth is 0 at the
// first quiescence ply and falls by one per ply. Fills pv (ended by 0).
int quiesce(position& pos, int alpha, int beta, int depth, int height, uint16_t* pv, thread_context& context);

// A pawnless bare king of the colour in a corner with every neighbour square own,
// off the board or attacked: stalemated unless in check.
bool corner_king_stalemate(const position& pos, int side);

// Fifty-move and repetition draws shared by both searches.
bool draw_by_rule(position& pos);

// Mate-distance bounds shared by both searches: no result at this height can beat a
// mate already found nearer the root. Narrows the window; true with the bound in
// `value` when the window closes.
bool mate_distance_prune(const position& pos, int height, int& alpha, int& beta, int& value);
