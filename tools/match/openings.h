// SPDX-License-Identifier: GPL-3.0-or-later
// The start positions of a match: a built-in set of short, varied opening
// lines, or a file with one FEN or move list per line.
#pragma once

#include <string>
#include <vector>

struct opening {
  std::string fen;                 // the position the game starts from (normalised, six fields)
  bool from_startpos = true;       // fen is the standard initial position
  std::vector<std::string> moves;  // coordinate moves played from it before the engines take over
  std::string label;               // the line as given, for reports
};

// Parses one line: "startpos", a move list (coordinate or SAN, move numbers allowed),
// a FEN or EPD, or "fen <FEN>", each optionally followed by "moves ...". Checks every move and
// that the game is not over already. Must be called while the process has a single thread.
bool opening_parse(const std::string& line, opening& result, std::string& error);

// The built-in openings, parsed, and the number of built-in lines (all of them must parse).
int builtin_line_count();
std::vector<opening> builtin_openings();

// Reads a file of openings; blank lines and lines starting with '#' are skipped.
bool openings_load_file(const std::string& path, std::vector<opening>& list, std::string& error);

// The 960 Chess960 start positions as FENs (Shredder castling field, e.g. HAha), by their standard
// numbers 0..959 (518 is the standard initial position).
std::string chess960_start_fen(int number);

// "builtin", "none" (the initial position only), "chess960" (the 960 start positions; needs the
// referee's Chess960 rules) or a file name.
bool openings_load(const std::string& source, std::vector<opening>& list, std::string& error);
