// SPDX-License-Identifier: GPL-3.0-or-later
// The scores the bitbase library answers with, for the side to move, in the engine's
// units. The engine treats magnitudes 3001..29743 as known results (which its search
// lowers by 40 per ply from the root) and magnitudes above 29744 as mates.
//
// The bands these constants make are listed at the top of egbbdll.cpp: every Gaviota
// win stays above every Syzygy win, and no answer looks like a mate.
#pragma once

constexpr int no_answer = 99999;

constexpr int gaviota_win_score = 29000;
constexpr int gaviota_longest_mate = 1000;  // plies; longer distances score as this

constexpr int syzygy_win_score = 20000;
constexpr int syzygy_longest_zeroing = 1000;  // plies; also the distance assumed without a .rtbz file
constexpr int syzygy_cursed_win_score = 1;
