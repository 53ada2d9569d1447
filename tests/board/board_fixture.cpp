// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/board_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "board/board_tables.h"

namespace board_test {

// from_fen comes through here on every call, so the guard keeps the tables from being filled
// again; a test that builds a position by other means has to call this first.
void init_tables() {
  static bool done = false;
  if (done) return;
  board_tables_init();
  done = true;
}

std::unique_ptr<position> from_fen(const std::string& fen, bool chess960) {
  init_tables();
  auto pos = std::make_unique<position>();
  board_from_fen(*pos, fen.c_str(), chess960);
  return pos;
}

bool same_state(const position& a, const position& b) {
  // The offset of history marks the end of the compared part: padding bytes before it count too,
  // while fields placed after it are not compared.
  const auto before_history = reinterpret_cast<const char*>(a.history) - reinterpret_cast<const char*>(&a);
  return std::memcmp(&a, &b, static_cast<std::size_t>(before_history)) == 0 &&
         std::memcmp(a.history, b.history, sizeof(uint64_t) * static_cast<std::size_t>(a.history_len)) == 0;
}

square sq(const char* name) { return file_from_letter(name[0]) + 16 * rank_from_digit(name[1]); }

move code(const position& pos, const std::string& t) {
  square from = sq(t.c_str()), to = sq(t.c_str() + 2);
  int kind = 0;
  if (t.size() == 5) {
    switch (t[4]) {
      case 'n': kind = move_promote_knight; break;
      case 'b': kind = move_promote_bishop; break;
      case 'r': kind = move_promote_rook; break;
      default: kind = move_promote_queen; break;
    }
  }
  piece p = pos.cells[from];
  if ((p & mask_pawn) && to == pos.en_passant) kind = move_en_passant;
  if (pos.castling.chess960) {
    // The xor clears the king bit and sets the rook bit but leaves the colour, so only a rook of
    // the king's own side matches and taking an enemy rook stays a plain capture.
    if ((p & flag_king) && pos.cells[to] == (p ^ (flag_king | flag_rook))) kind = move_castle;
  } else if ((p & flag_king) && (to - from == 2 || to - from == -2)) {
    kind = move_castle;
  }
  return make_move_code(from, to, kind);
}

std::string text(move m) {
  char buffer[8];
  move_to_text(m, buffer, sizeof buffer);
  return buffer;
}

std::vector<std::string> texts(const move_list& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count; i++) out.push_back(text(list.moves[i]));
  return out;
}

std::vector<std::string> sorted_texts(const move_list& list) {
  std::vector<std::string> out = texts(list);
  std::sort(out.begin(), out.end());
  return out;
}

// An unreadable file gives an empty vector, not an error, so callers have to check the size.
std::vector<perft_case> read_perft_file(const std::string& path) {
  std::vector<perft_case> cases;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t cut = line.find(';');
    if (cut == std::string::npos) continue;
    perft_case c{};
    c.fen = line.substr(0, cut);
    while (!c.fen.empty() && c.fen.back() == ' ') c.fen.pop_back();
    // The cut keeps the leading ';', so the first field is empty and fails the scan below.
    std::istringstream fields(line.substr(cut));
    std::string field;
    while (std::getline(fields, field, ';')) {
      int depth = 0;
      unsigned long long count = 0;
      // "D3 8902" sets counts[3] to 8902; the depth test keeps the index inside counts[7].
      if (std::sscanf(field.c_str(), "D%d %llu", &depth, &count) == 2 && depth >= 1 && depth <= 6)
        c.counts[depth] = count;
    }
    cases.push_back(c);
  }
  return cases;
}

}  // namespace board_test
