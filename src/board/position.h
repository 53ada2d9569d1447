// SPDX-License-Identifier: GPL-3.0-or-later
// The game state: cells, men lists, counts, sums, the three keys and the key history.
#pragma once

#include <cstdint>

#include "board/castling.h"
#include "board/geometry.h"

// Keys of earlier positions kept for repetition detection.
constexpr int history_size = 4096;
// Most keys the game itself may hold; the rest is room for the search line.
constexpr int history_game_limit = 2048;
// A FEN halfmove clock above this is taken as this (it only ever matters from 100 on).
constexpr int halfmove_clock_limit = 1024;

// The fields make-move saves and unmake-move restores, as one block: the undo record copies it
// whole instead of field by field. The position holds it as its first part, so the fields keep
// their names (pos.side, pos.hash, ...).
struct undo_state {
  int32_t side;
  int32_t castle_rights;        // 1 white short, 2 white long, 4 black short, 8 black long
  int32_t en_passant;           // capture target square or 0
  int32_t halfmove_clock;
  int32_t material_change_square;  // to-square of the last capture or promotion, else 0
  int32_t last_mover;              // code of the man that moved last, 0 after set-up or null
  int32_t pst_opening;
  int32_t pst_endgame;
  uint64_t hash;
  uint64_t pawn_hash;
  uint64_t material_hash;
};

struct position : undo_state {
  int32_t material_sum[2];      // piece_value of each colour's men, kings excluded
  int32_t cells[256];           // 0 empty, 16 edge, else a piece code
  int32_t list_slot[256];       // index of the man in its list, -1 elsewhere
  int32_t piece_list[2][32];    // king first, then by type descending; 0 after the last
  int32_t piece_list_len[2];
  int32_t pawn_list[2][16];     // 0 after the last
  int32_t pawn_list_len[2];
  int32_t men_count;            // all men, both colours
  int32_t history_len;
  int32_t kind_count[16];       // by piece kind 0..11
  int32_t pawn_rank_bits[2][16];  // by colour and board file: bit r - 4 for colour-relative rank r
  uint64_t occupied;            // square_index bits of the cells that hold a man
  uint64_t kind_set[12];        // the same bits by piece kind 0..11
  castling_rules castling;      // the rooks the rights belong to, fixed at set-up
  uint64_t history[history_size];
};

// What make-move saves to take the move back: the position's undo_state, and what it needs to
// put a captured man or a promoted pawn back in its list.
struct undo_record {
  undo_state saved;
  bool did_capture;
  int32_t taken_square;
  int32_t taken_piece;
  int32_t taken_slot;
  int32_t pawn_slot;
};

// What a null move saves.
struct null_undo {
  int32_t side;
  int32_t en_passant;
  int32_t halfmove_clock;
  int32_t material_change_square;
  int32_t last_mover;
  uint64_t hash;
};

inline constexpr char start_fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up the position from a FEN text (starting at the board field), or ends the process with
// "board_from_fen(): bad FEN (pos=%d)" / "board_init_list(): illegal position".
// With chess960 the castling field names the rights' rooks by file (A..H, a..h) or as the
// outermost rook (K, Q, k, q), and castles are coded as the king taking its rook.
void board_from_fen(position& pos, const char* fen, bool chess960 = false);

// Longest text board_to_fen writes, its end included.
constexpr int fen_text_size = 96;

// Writes the position as a FEN text with the given full-move number. A Chess960 position
// names a right's rook by K, Q, k or q when it is the outermost rook on that side of the
// king, else by its file (A..H, a..h), as board_from_fen reads them back.
void board_to_fen(const position& pos, int fullmove_number, char text[fen_text_size]);

// The full-move number, the sixth field of a FEN text (1 when it is missing or not a number).
int fen_fullmove_number(const char* fen);

// Derives lists, counts, sums, the occupied and kind sets and keys from cells, side, castle_rights, en_passant and
// halfmove_clock; ends the process on an illegal position.
void board_init_list(position& pos);

// The piece-square entries of colour c's men, summed (Black's entries are stored negated, so
// the position's sums are White's plus Black's).
void board_pst_sums(const position& pos, colour c, int& opening, int& endgame);

// Sets the position's piece-square sums from its men, after the tables were built anew.
void board_pst_refresh(position& pos);

// Keeps a long game inside the history: once history_len has reached history_game_limit, keeps only
// the keys the repetition window can still reach (the last halfmove_clock ones, at most
// halfmove_clock_limit) at the front of the array.
void board_trim_history(position& pos);

// The squares of colour c's men, from the per-kind sets (the kinds alternate white, black).
inline uint64_t men_of_colour(const position& pos, colour c) {
  const uint64_t* sets = pos.kind_set + c;
  return sets[0] | sets[2] | sets[4] | sets[6] | sets[8] | sets[10];
}

// King square of a colour.
inline square king_square(const position& pos, colour c) { return pos.piece_list[c][0]; }

// The man standing on a move's to-square, which the move takes: 0 for a move to an empty
// square and for a castle (a Chess960 castle names the king's own rook as its to-square).
inline int move_victim(const position& pos, move m) {
  return move_kind(m) == move_castle ? 0 : pos.cells[move_to(m)];
}
