// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a FEN text into a position, and writing one.
#include <cstdio>

#include "board/castling.h"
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

// The rook of colour c on its back rank that a Chess960 castling letter names: the one on the given
// file, or with file -1 the outermost one on the side (+1 towards h, -1 towards a) of the king.
// Returns the right's number, or -1 when the king or that rook is not on the back rank.
int chess960_right(const position& pos, colour c, int file, int side, square& rook) {
  const square home = c == white ? sq_a1 : sq_a8;
  const piece own_rook = c == white ? white_rook : black_rook;
  const piece own_king = c == white ? white_king : black_king;
  square king = 0;
  for (square s = home; s < home + 8; s++)
    if (pos.cells[s] == own_king) king = s;
  if (king == 0) return -1;
  if (file < 0) {
    for (square s = side > 0 ? home + 7 : home; s != king; s -= side)
      if (pos.cells[s] == own_rook) {
        rook = s;
        return 2 * c + (side < 0);
      }
    return -1;
  }
  const square s = home + file;
  if (s == king || pos.cells[s] != own_rook) return -1;
  rook = s;
  return 2 * c + (s < king);
}

// The Chess960 castling field at `at`: '-', or any of K, Q, k, q (the outermost rook of a side)
// and A..H, a..h (the rook on that file), in any order. A right without its king or rook on the
// back rank is dropped. Returns the index after the field.
int read_chess960_castling(position& pos, const char* fen, int at, square rook_from[4]) {
  if (fen[at] == '-') return at + 1;
  for (; fen[at] != ' '; at++) {
    const char c = fen[at];
    const colour who = c >= 'a' ? black : white;
    const char upper = static_cast<char>(c & ~0x20);
    int right = -1;
    square rook = 0;
    if (upper == 'K' || upper == 'Q') {
      right = chess960_right(pos, who, -1, upper == 'K' ? 1 : -1, rook);
    } else if (upper >= 'A' && upper <= 'H') {
      right = chess960_right(pos, who, upper - 'A', 0, rook);
    } else {
      bad_fen(at);
    }
    if (right >= 0) {
      pos.castle_rights |= 1 << right;
      rook_from[right] = rook;
    }
  }
  return at;
}

}  // namespace

void board_from_fen(position& pos, const char* fen, bool chess960) {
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
  square rook_from[4] = {0, 0, 0, 0};
  if (chess960) {
    at = read_chess960_castling(pos, fen, at, rook_from);
  } else if (fen[at] == '-') {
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
  if (chess960) {
    castling_set_chess960(pos, rook_from);
  } else {
    castling_set_standard(pos);
  }
}

namespace {

// The castling field of a Chess960 position: for each right, K/Q (k/q) when its rook is the
// outermost of the side, as the reader takes those letters, else the rook's file.
char* write_chess960_castling(const position& pos, char* out) {
  for (int right = 0; right < 4; right++) {
    if (!(pos.castle_rights & (1 << right))) continue;
    const colour c = right / 2;
    const square rook = pos.castling.rules[right].rook_from;
    const square edge = (c == white ? sq_a1 : sq_a8) + (right % 2 == 0 ? 7 : 0);
    const int outward = right % 2 == 0 ? 1 : -1;
    bool outermost = true;
    for (square s = rook + outward; s != edge + outward; s += outward)
      if (pos.cells[s] == pos.cells[rook]) outermost = false;
    char letter = outermost ? (right % 2 == 0 ? 'K' : 'Q') : static_cast<char>(file_letter(rook) & ~0x20);
    if (c == black) letter = static_cast<char>(letter | 0x20);
    *out++ = letter;
  }
  return out;
}

}  // namespace

void board_to_fen(const position& pos, int fullmove_number, char text[fen_text_size]) {
  char* out = text;
  for (int rank = 11; rank >= 4; rank--) {
    int empty = 0;
    for (int file = 4; file <= 11; file++) {
      const piece p = pos.cells[rank * 16 + file];
      if (p == cell_empty) {
        empty++;
        continue;
      }
      if (empty > 0) *out++ = static_cast<char>('0' + empty);
      empty = 0;
      *out++ = piece_letter(p);
    }
    if (empty > 0) *out++ = static_cast<char>('0' + empty);
    if (rank > 4) *out++ = '/';
  }
  *out++ = ' ';
  *out++ = pos.side == white ? 'w' : 'b';
  *out++ = ' ';
  char* const rights = out;
  if (pos.castling.chess960) {
    out = write_chess960_castling(pos, out);
  } else {
    for (int right = 0; right < 4; right++)
      if (pos.castle_rights & (1 << right)) *out++ = "KQkq"[right];
  }
  if (out == rights) *out++ = '-';
  *out++ = ' ';
  if (pos.en_passant != 0) {
    *out++ = file_letter(pos.en_passant);
    *out++ = rank_digit(pos.en_passant);
  } else {
    *out++ = '-';
  }
  const int room = fen_text_size - static_cast<int>(out - text);
  std::snprintf(out, static_cast<std::size_t>(room), " %d %d", pos.halfmove_clock, fullmove_number);
}

int fen_fullmove_number(const char* fen) {
  // Past the board, side, castling, en-passant and halfmove fields.
  for (int field = 0; field < 5; field++) {
    while (*fen == ' ' || *fen == '\t') fen++;
    while (*fen != 0 && *fen != ' ' && *fen != '\t') fen++;
  }
  while (*fen == ' ' || *fen == '\t') fen++;
  int number = 0;
  for (; *fen >= '0' && *fen <= '9' && number < 100000; fen++) number = number * 10 + (*fen - '0');
  return number >= 1 ? number : 1;
}
