// SPDX-License-Identifier: GPL-3.0-or-later
// The value scale of the evaluation and the search: centipawns from the side to move's
// point of view, with a band of known results and a band of mates above it, and the
// limits of one line of the search.
#pragma once

// A mate in n plies from the root is value_mate - n; being mated in n, -value_mate + n.
constexpr int value_mate = 30000;
// Magnitudes above this are mate scores; evaluations and known results stay at or below it.
constexpr int value_mate_threshold = 29744;
// Magnitudes above this, up to value_mate_threshold, are known results (a recognised or
// tabled win), which lose value_known_ply_step per ply of distance when stored.
constexpr int value_known_threshold = 3000;
constexpr int value_known_ply_step = 40;
// No move has been searched yet.
constexpr int value_none = -32767;

// Deepest height of a line: a node there is scored statically.
constexpr int height_limit = 255;
// Principal-variation buffers: at most height_limit moves below the root plus the ending 0.
constexpr int pv_capacity = height_limit + 1;
