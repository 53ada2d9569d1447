// Reading a FEN text into a position.
#include "board/geometry.h"
#include "board/position.h"
#include "core/output.h"

namespace {

[[noreturn]] void bad_fen(int at) { fatal_error("board_from_fen(): bad FEN (pos=%d)\n", at); }

int kind_of_letter(char c) {
  for (int k = 0; k < 12; k++)
    if (piece_letters[k] == c) return k;
  return -1;
}

}  // namespace

void board_from_fen(position& pos, const char* fen) {
  for (int s = 0; s < 256; s++) pos.cells[s] = cell_edge;
  for (int i = 0; i < 64; i++) pos.cells[square_of_index[i]] = cell_empty;
  pos.side = -1;
  pos.castle_rights = 0;
  pos.en_passant = 0;
  pos.halfmove_clock = 0;

  // Board field, rank 8 down to rank 1. Every read stops at the terminating zero, which is itself
  // reported as the offending character.
  int at = 0;
  for (int rank = 11; rank >= 4; rank--) {
    int file = 4;
    while (file <= 11) {
      char c = fen[at];
      if (c >= '1' && c <= '8') {
        file += c - '0';
        if (file > 12) bad_fen(at);
      } else {
        int kind = kind_of_letter(c);
        if (c == 0 || kind < 0) bad_fen(at);
        pos.cells[rank * 16 + file] = piece_of_kind[kind];
        file++;
      }
      at++;
    }
    if (rank > 4) {
      if (fen[at] != '/') bad_fen(at);
      at++;
    }
  }
  if (fen[at] != ' ') bad_fen(at);
  at++;

  if (fen[at] == 'w') {
    pos.side = white;
  } else if (fen[at] == 'b') {
    pos.side = black;
  } else {
    bad_fen(at);
  }
  at++;
  if (fen[at] != ' ') bad_fen(at);
  at++;

  // Castling rights are granted only when the king and the rook stand on their squares.
  const int32_t* cells = pos.cells;
  if (fen[at] == '-') {
    at++;
  } else {
    if (fen[at] == 'K') {
      at++;
      if (cells[sq_e1] == white_king && cells[sq_h1] == white_rook) pos.castle_rights |= 1;
    }
    if (fen[at] == 'Q') {
      at++;
      if (cells[sq_e1] == white_king && cells[sq_a1] == white_rook) pos.castle_rights |= 2;
    }
    if (fen[at] == 'k') {
      at++;
      if (cells[sq_e8] == black_king && cells[sq_h8] == black_rook) pos.castle_rights |= 4;
    }
    if (fen[at] == 'q') {
      at++;
      if (cells[sq_e8] == black_king && cells[sq_a8] == black_rook) pos.castle_rights |= 8;
    }
  }
  if (fen[at] != ' ') bad_fen(at);
  at++;

  // En passant: kept only when a pawn of the side to move can actually capture.
  if (fen[at] == '-') {
    at++;
  } else {
    char file_letter = fen[at];
    if (file_letter < 'a' || file_letter > 'h') bad_fen(at);
    at++;
    if (fen[at] != (pos.side == white ? '6' : '3')) bad_fen(at);
    square target = file_from_letter(file_letter) + 16 * rank_from_digit(fen[at]);
    at++;
    square passed = target ^ 16;
    piece own_pawn = pawn_of_colour[pos.side];
    if (cells[target] == cell_empty && cells[passed] == pawn_of_colour[pos.side ^ 1] &&
        (cells[passed - 1] == own_pawn || cells[passed + 1] == own_pawn))
      pos.en_passant = target;
  }

  // Optional halfmove clock; the full-move number and the rest are ignored.
  if (fen[at] != 0 && fen[at] != ' ') bad_fen(at);
  if (fen[at] == ' ' && fen[at + 1] >= '0' && fen[at + 1] <= '9') {
    int clock = 0;
    for (const char* digit = fen + at + 1; *digit >= '0' && *digit <= '9'; digit++) {
      clock = clock * 10 + (*digit - '0');
      if (clock > halfmove_clock_limit) clock = halfmove_clock_limit + 1;  // no overflow
    }
    pos.halfmove_clock = clock;
  }

  board_init_list(pos);
}
