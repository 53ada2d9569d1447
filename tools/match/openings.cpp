// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/openings.h"

#include <cctype>
#include <fstream>
#include <memory>

#include "board/position.h"
#include "match/referee.h"
#include "match/words.h"

namespace {

// Short main lines of the common openings, so that games between the same engines differ.
constexpr const char* builtin_lines[] = {
    "e4 e5 Nf3 Nc6 Bb5 a6",           // Spanish
    "e4 e5 Nf3 Nc6 Bc4 Bc5",          // Italian
    "e4 e5 Nf3 Nc6 d4 exd4",          // Scotch
    "e4 e5 Nf3 Nf6 Nxe5 d6",          // Petroff
    "e4 e5 Nf3 d6 d4 Nf6",            // Philidor
    "e4 e5 Nf3 Nc6 Nc3 Nf6",          // Four Knights
    "e4 e5 Nc3 Nf6 f4 d5",            // Vienna
    "e4 e5 f4 exf4 Nf3 g5",           // King's Gambit
    "e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6",  // Sicilian, open
    "e4 c5 Nf3 Nc6 d4 cxd4 Nxd4 g6",  // Sicilian, accelerated dragon
    "e4 c5 Nf3 e6 d4 cxd4 Nxd4 a6",   // Sicilian, Kan
    "e4 c5 Nc3 Nc6 g3 g6",            // Sicilian, closed
    "e4 c5 c3 Nf6 e5 Nd5",            // Sicilian, Alapin
    "e4 e6 d4 d5 Nc3 Bb4",            // French, Winawer
    "e4 e6 d4 d5 e5 c5",              // French, advance
    "e4 c6 d4 d5 Nc3 dxe4 Nxe4 Bf5",  // Caro-Kann, classical
    "e4 c6 d4 d5 e5 Bf5",             // Caro-Kann, advance
    "e4 d5 exd5 Qxd5 Nc3 Qa5",        // Scandinavian
    "e4 d6 d4 Nf6 Nc3 g6",            // Pirc
    "e4 Nf6 e5 Nd5 d4 d6",            // Alekhine
    "e4 g6 d4 Bg7 Nc3 d6",            // Modern
    "d4 d5 c4 e6 Nc3 Nf6 Bg5 Be7",    // Queen's Gambit declined
    "d4 d5 c4 dxc4 Nf3 Nf6 e3 e6",    // Queen's Gambit accepted
    "d4 d5 c4 c6 Nf3 Nf6 Nc3 dxc4",   // Slav
    "d4 d5 c4 e6 Nc3 c5",             // Tarrasch
    "d4 Nf6 c4 g6 Nc3 Bg7 e4 d6",     // King's Indian
    "d4 Nf6 c4 e6 Nc3 Bb4",           // Nimzo-Indian
    "d4 Nf6 c4 e6 Nf3 b6",            // Queen's Indian
    "d4 Nf6 c4 g6 Nc3 d5",            // Gruenfeld
    "d4 Nf6 c4 c5 d5 b5",             // Benko
    "d4 Nf6 c4 c5 d5 e6 Nc3 exd5 cxd5 d6",  // Benoni
    "d4 f5 g3 Nf6 Bg2 e6",            // Dutch
    "d4 d5 Bf4 Nf6 e3 c5",            // London
    "c4 e5 Nc3 Nf6 Nf3 Nc6",          // English, four knights
    "c4 c5 Nc3 Nc6 g3 g6 Bg2 Bg7",    // English, symmetrical
    "Nf3 d5 g3 Nf6 Bg2 c6",           // Reti
    "Nf3 Nf6 c4 b6 g3 Bb7",           // Reti, double fianchetto
    "b3 e5 Bb2 Nc6 e3 d5",            // Larsen
    "g3 d5 Bg2 e5 d3 Nf6",            // King's fianchetto
    "f4 d5 Nf3 g6 e3 Bg7",            // Bird
};

bool is_number(const std::string& w) {
  return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
}

// A move number ("12." or "12..."), a result or a comment marker: not a move.
bool is_move_number_or_result(const std::string& w) {
  const size_t digits = w.find_first_not_of("0123456789");
  if (digits > 0 && digits != std::string::npos && w.find_first_not_of('.', digits) == std::string::npos)
    return true;
  return w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*";
}

// The first four FEN fields plus the clocks when given: what engines and PGN readers expect.
// EPD operations after the fourth field are dropped.
std::string normalised_fen(const std::vector<std::string>& fields) {
  std::string fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
  const bool clocks = fields.size() >= 6 && is_number(fields[4]) && is_number(fields[5]);
  fen += clocks ? " " + fields[4] + " " + fields[5] : std::string(" 0 1");
  return fen;
}

}  // namespace

bool opening_parse(const std::string& line, opening& result, std::string& error) {
  result = opening{};
  result.label = line;
  std::vector<std::string> words = split_words(line);
  size_t next = 0;
  if (next < words.size() && words[next] == "startpos") ++next;
  if (next < words.size() && words[next] == "fen") ++next;
  if (next < words.size() && words[next].find('/') != std::string::npos) {
    // A FEN: its fields run up to "moves" or the end of the line.
    std::vector<std::string> fields;
    while (next < words.size() && words[next] != "moves") fields.push_back(words[next++]);
    if (fields.size() < 4) {
      error = "a FEN needs at least four fields";
      return false;
    }
    result.fen = normalised_fen(fields);
    result.from_startpos = false;
    std::string reason;
    if (!fen_is_playable(result.fen, reason)) {
      error = "unusable FEN: " + reason;
      return false;
    }
  } else {
    result.fen = start_fen;
  }
  if (next < words.size() && words[next] == "moves") ++next;
  if (result.fen == start_fen) result.from_startpos = true;

  auto state = std::make_unique<game_state>();
  game_state& game = *state;
  game_state_setup(game, result.fen);
  for (; next < words.size(); ++next) {
    const std::string& w = words[next];
    if (is_move_number_or_result(w)) continue;
    move m = find_coordinate_move(game.pos, w);
    if (m == move_none) m = find_san_move(game.pos, w);
    if (m == move_none) {
      error = "not a legal move: " + w;
      return false;
    }
    result.moves.push_back(move_coordinates(m));
    game_state_play(game, m);
  }
  if (game_state_verdict(game) != rule_verdict::ongoing) {
    error = "the game is already over in that position";
    return false;
  }
  return true;
}

int builtin_line_count() { return static_cast<int>(std::size(builtin_lines)); }

std::vector<opening> builtin_openings() {
  std::vector<opening> list;
  for (const char* line : builtin_lines) {
    opening o;
    std::string error;
    if (opening_parse(line, o, error)) list.push_back(o);
  }
  return list;
}

bool openings_load_file(const std::string& path, std::vector<opening>& list, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  list.clear();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    opening o;
    std::string why;
    if (!opening_parse(line.substr(start), o, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    list.push_back(o);
  }
  if (list.empty()) {
    error = path + ": no openings";
    return false;
  }
  return true;
}

std::string chess960_start_fen(int number) {
  char rank[9] = "........";
  // The n-th empty square of the back rank.
  auto place = [&rank](int nth, char man) {
    for (int file = 0; file < 8; ++file)
      if (rank[file] == '.' && nth-- == 0) {
        rank[file] = man;
        return;
      }
  };
  int n = number;
  rank[2 * (n % 4) + 1] = 'B';  // light-squared bishop: b, d, f or h
  n /= 4;
  rank[2 * (n % 4)] = 'B';  // dark-squared bishop: a, c, e or g
  n /= 4;
  place(n % 6, 'Q');
  n /= 6;
  // The two knights on the remaining five squares, in the numbering's order of the ten pairs.
  constexpr int knights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  place(knights[n][1], 'N');
  place(knights[n][0], 'N');
  place(0, 'R');
  place(0, 'K');
  place(0, 'R');
  // Shredder-FEN castling field: the rooks' files, which every Chess960 reader understands.
  std::string white_rooks, lower;
  for (int file = 7; file >= 0; --file)
    if (rank[file] == 'R') white_rooks += static_cast<char>('A' + file);
  for (int file = 0; file < 8; ++file) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(rank[file])));
  std::string black_rooks;
  for (char c : white_rooks) black_rooks += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower + "/pppppppp/8/8/8/8/PPPPPPPP/" + std::string(rank) + " w " + white_rooks + black_rooks + " - 0 1";
}

bool openings_load(const std::string& source, std::vector<opening>& list, std::string& error) {
  if (source == "chess960") {
    list.clear();
    for (int number = 0; number < 960; ++number) {
      opening o;
      o.fen = chess960_start_fen(number);
      o.from_startpos = false;
      o.label = "Chess960 #" + std::to_string(number);
      list.push_back(o);
    }
    return true;
  }
  if (source == "builtin") {
    list = builtin_openings();
    return true;
  }
  if (source == "none" || source == "startpos") {
    list.clear();
    std::string why;
    opening o;
    opening_parse("startpos", o, why);
    list.push_back(o);
    return true;
  }
  return openings_load_file(source, list, error);
}
