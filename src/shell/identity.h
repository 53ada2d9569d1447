// SPDX-License-Identifier: GPL-3.0-or-later
// Build constants naming the engine: the same in kelm and kelm_dual.
#pragma once

// Sent after "id name ".
inline constexpr const char engine_identity[] = "Kelm 0.1";
// Sent after "id author ".
inline constexpr const char engine_authors[] = "the Kelm developers";
// Printed at start-up, before anything else, each with its own line feed.
inline constexpr const char banner_line_1[] = "Kelm 0.1, a UCI chess engine\n";
inline constexpr const char banner_line_2[] = "Written by the Kelm developers\n";
