// SPDX-License-Identifier: GPL-3.0-or-later
// "go perft N": the legal move paths of depth N from the current position, by first move.
#pragma once

// Depths "go perft" accepts: beyond these the count would keep the engine busy for hours.
constexpr int perft_command_depth_max = 20;

// Prints each legal move with the count below it, a blank line and "Nodes searched: <n>";
// a depth outside 1..perft_command_depth_max gets one "info string" line instead.
void perft_command_run(int depth);
