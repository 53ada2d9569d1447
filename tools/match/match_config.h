// SPDX-License-Identifier: GPL-3.0-or-later
// What one match is: the two engines, the clock, the adjudication margins,
// the openings and where the results go, as read from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One engine of the match: the program to start and how to start and set it up.
struct engine_setup {
  std::string path;
  std::string name;         // shown in reports and PGN; default the program's file name
  std::string working_dir;  // empty: the runner's own working directory
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> options;  // "setoption" name and value
};

struct match_config {
  engine_setup engines[2];
  int games = 2;
  int concurrency = 1;
  int64_t base_ms = 10000;  // each side's clock at the start of a game
  int64_t inc_ms = 100;     // added after every move
  // A move that arrives up to this much after its side's clock ran out still counts.
  int64_t time_tolerance_ms = 50;
  // An engine that sends no bestmove within its remaining time plus this margin is hung.
  int64_t hang_margin_ms = 5000;
  // Time allowed for "uciok" and "readyok" before an engine counts as hung.
  int64_t startup_timeout_ms = 10000;
  int max_moves = 0;  // moves of each engine after which a game is drawn; 0: no limit
  std::string openings = "builtin";  // "builtin", "none" (initial position), "chess960" or a file
  // Chess960: both engines get "UCI_Chess960" on, FENs are read and castles refereed by its rules.
  bool chess960 = false;
  uint64_t shuffle_seed = 0;        // 0: openings in file order
  std::string pgn_path;             // empty: no PGN
  std::string scores_path;          // empty: no score file (game_score_lines)
  bool verbose = false;             // print the protocol traffic to standard error
  // Lines a GUI may send at odd times ("isready", "stop", "ponderhit", "ucinewgame",
  // "setoption", "go ponder" then "ponderhit"), sent to an engine between moves with
  // this chance per move and every reply checked; 0 sends none.
  double odd_line_chance = 0.0;
  bool odd_out_of_range = false;  // setoption values outside the announced ranges too
  std::vector<std::pair<std::string, std::string>> odd_setoptions;  // more name/value pairs to send
};

// Reads the command line into `config`; on failure returns false with a message in `error`.
bool match_config_parse(int argc, const char* const* argv, match_config& config, std::string& error);

// Text of the command-line help.
const char* match_usage_text();

// Time control text "base+inc" in seconds (for example "2+0.05" or "40") into milliseconds.
bool parse_time_control(const std::string& text, int64_t& base_ms, int64_t& inc_ms);
