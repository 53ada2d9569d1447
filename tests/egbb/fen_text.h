// SPDX-License-Identifier: GPL-3.0-or-later
// FEN text of a position given as 64 cells, a1 first: a piece letter, or '.' for an
// empty square. No castling rights, no en-passant square.
#pragma once

#include <string>

inline std::string fen_from_cells(const char* cells, bool white_to_move) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char c = cells[rank * 8 + file];
      if (c == '.') {
        ++empty;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  return fen + (white_to_move ? " w - - 0 1" : " b - - 0 1");
}
