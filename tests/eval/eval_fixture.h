// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the evaluation tests: tables at default options, positions from FEN,
// colour-flipped positions, the evaluation split into its terms, and option overrides.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/eval_tables.h"

namespace eval_test {

// Builds every table once (default options, two threads' evaluation caches).
void tables_ready();

// The evaluation caches of test thread 0 or 1.
eval_tables& tables(int thread);

// A position from a FEN text (tables are made ready first).
std::unique_ptr<position> from_fen(const std::string& fen);

// The same position seen from the other side: board mirrored top to bottom, colours and side
// to move swapped, castling rights and en passant mirrored.
std::unique_ptr<position> colour_flipped(const position& pos);

// Every term of the evaluation as opening and endgame sums from White's point of view.
struct term_sums {
  int material[2];
  int pst_pawns[2];   // pawn piece-square entries
  int pst_pieces[2];  // knight, bishop, rook, queen entries
  int pst_king[2];    // king entries
  int pawns[2];       // pawn-structure entry
  int patterns[2];
  int pieces[2];
  int king[2];        // opening only
  int passers[2];
  int phase;
  int factor[2];      // after the scale rules
};

// The terms of a position, computed from fresh table entries.
term_sums terms_of(const position& pos);

// All the summed terms of a term_sums as one list, for comparisons.
std::vector<int> flattened(const term_sums& t);
std::vector<std::string> term_names();

// Sets options for the life of the object and rebuilds the evaluation settings and tables the
// way the shell does after "setoption"; the cached entries are cleared so they follow the new
// weights. The destructor restores the defaults.
class option_override {
 public:
  option_override(std::initializer_list<std::pair<const char*, const char*>> values);
  ~option_override();
  option_override(const option_override&) = delete;
  option_override& operator=(const option_override&) = delete;
};

// Rebuilds settings and tables from the current option values and clears the cached entries.
void settings_reload();

// The FENs of a perft file such as tests/data/perft.epd (empty when it cannot be read).
std::vector<std::string> perft_fens(const std::string& path);

}  // namespace eval_test
