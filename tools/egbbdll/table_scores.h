// The scores the bitbase library answers with, for the side to move, in the engine's
// units. The engine treats magnitudes 3001..29743 as known results (which its search
// lowers by 40 per ply from the root) and magnitudes above 29744 as mates.
//
//   Gaviota win    29000 - plies to mate    (28000..28999; a quicker mate is larger)
//   Syzygy win     20000 - plies to zeroing (19000..19999; a sooner capture or pawn
//                  move is larger); 19000 when only the win/draw/loss file is there
//   checkmated     -29000 from Gaviota, -20000 from Syzygy
//   cursed win     1   (the fifty-move rule saves the defender: a draw, nearly)
//   draw           0
//   blessed loss   -1
//   losses         the negation of the matching win
//   no answer      99999
//
// So every Gaviota win stays above every Syzygy win, and no answer looks like a mate.
#pragma once

constexpr int no_answer = 99999;

constexpr int gaviota_win_score = 29000;
constexpr int gaviota_longest_mate = 1000;  // plies; longer distances score as this

constexpr int syzygy_win_score = 20000;
constexpr int syzygy_longest_zeroing = 1000;  // plies; also the distance assumed without a .rtbz file
constexpr int syzygy_cursed_win_score = 1;
