// SPDX-License-Identifier: GPL-3.0-or-later
// One game between the two engines of a match: clocks, move requests and
// adjudication, with the record of what happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/match_config.h"
#include "match/openings.h"

enum class game_end {
  checkmate,
  stalemate,
  repetition,
  fifty_moves,
  insufficient_material,
  move_limit,
  illegal_move,    // the engine at fault played a move that is not legal
  malformed_move,  // its reply was not "bestmove <move>"
  crash,           // its process ended or closed its output
  hang,            // no reply within its clock plus the hang margin
  time_forfeit,    // its reply came after its clock ran out
};

// Whether the end is an engine's fault rather than a result of play.
bool game_end_is_fault(game_end end);
// Short words for reports: "checkmate", "illegal move", "time forfeit", ...
const char* game_end_text(game_end end);

// The score of an engine's last "info" line with one, from the side to move's view.
struct info_score {
  bool present = false;
  bool mate = false;  // value counts moves to mate (negative: being mated), else centipawns
  int value = 0;
  int depth = -1;  // -1 when the line has no depth
};
info_score info_score_parse(const std::string& info_line);

// What the side to move had before an engine move: the score it reported and the
// material on the board (wdl_material), for the score file of --scores.
struct move_score {
  info_score score;
  int material = 0;
  bool black_to_move = false;
};

struct game_record {
  int number = 0;        // 1-based
  int white_engine = 0;  // index of the engine that had White
  const opening* start = nullptr;
  std::vector<std::string> san;           // every move of the game, the opening's included
  std::vector<int64_t> move_ms;           // the engines' thinking time, one per engine move
  std::vector<move_score> move_scores;    // one per engine move
  int opening_plies = 0;
  int fullmove_start = 1;                 // move number of the first move
  bool black_starts = false;
  int result = 0;                         // +1 White won, 0 draw, -1 Black won
  game_end end = game_end::move_limit;
  int fault_engine = -1;                  // engine at fault, for the fault ends
  std::string detail;                     // what the engine at fault did
};

// Score and depth of an engine's "info" line as PGN readers show them: "+0.35/12", "-M3/9"; empty
// when the line carries no score.
std::string eval_text(const std::string& info_line);
std::string eval_text(const info_score& score);

// The lines of the score file for one game: one per engine move with a score,
// "game ply side material cp|mate value depth result" separated by tabs, ply counted from
// the game's first position, side "w" or "b", result of the side to move "W", "D" or "L".
std::string game_score_lines(const game_record& game);

game_record play_game(const match_config& config, const opening& start, int number, int white_engine);
