// SPDX-License-Identifier: GPL-3.0-or-later
// The "go" command: limits and time budget from the GUI's arguments, the book,
// the root move list, the search, and the best move sent or held.
#pragma once

#include <cstdint>

// Most moves a "searchmoves" list keeps: a position has fewer legal moves.
constexpr int searchmoves_capacity = 256;
// Room for one move text of the list ("e7e8q" and its end).
constexpr int searchmove_text_size = 8;

// The arguments of one "go" line; every value is absent (-1) until given. Times may
// be given negative (a clock that has run out), so the "given" flags tell them apart
// from absent ones.
struct go_request {
  double remaining[2];  // seconds left on White's and Black's clock
  double increment[2];  // seconds added per move for White and Black
  double movetime;      // seconds for this move
  int depth;
  int mate;  // moves
  int movestogo;
  bool infinite;
  bool ponder;
  bool clock_given[2];  // "wtime" / "btime" came
  bool movetime_given;
  int64_t nodes;  // node limit
  // The moves after "searchmoves", as sent; the root is limited to those that are legal.
  int searchmove_count;
  char searchmoves[searchmoves_capacity][searchmove_text_size];
  int perft_depth;  // "perft N": count move paths instead of searching; 0 when N is missing
};

// Reads the tokens of a "go" line (the first token, "go", is skipped). A keyword
// that needs an argument and ends the line is fatal. The move list of "searchmoves"
// ends at the next keyword.
go_request go_request_parse(const char* line);

// Turns the arguments and the "Search Depth", "Search Time" and "Ponder" options into
// the depth, node and time limits of the side to move (0 White, 1 Black) and the
// infinite flag of current_limits.
void go_limits_apply(const go_request& request, int side_to_move);

struct move_list;
struct position;

// Keeps only the moves of `moves` listed in the request, in their order; a list that
// names none of them (or no list) leaves every move. False when nothing was removed.
// The texts are read in `pos` as "position ... moves" reads them (a Chess960 castle
// in both spellings).
bool root_moves_restrict(move_list& moves, const go_request& request, const position& pos);

// Handles one whole "go ..." line; returns when the search is over. A line with "perft"
// counts move paths instead (shell/perft_command.h) and leaves the search state alone.
void parse_go(const char* line);

// Fills the multipv count, builds the root list (limited to the request's
// "searchmoves"), tries the book, starts a new table generation and runs the driver
// on thread 0.
void search_start(const go_request& request);

// What the shell's "stop", "ponderhit" and "quit" do to a running search.
// "stop": every search thread is asked to stop.
void search_stop_request_all();
// "ponderhit": the limits of the "go" apply from now on.
void search_limits_end_infinite();
// "quit" (and the one-time initialisation, which clears it).
void search_exit_request_set(bool requested);
