// SPDX-License-Identifier: GPL-3.0-or-later
// Counting the legal move paths of a given depth (the move generator's correctness check).
#pragma once

#include <cstdint>

struct position;

// Number of legal move sequences of the depth from the position (1 for depth 0).
uint64_t perft(position& pos, int depth);
