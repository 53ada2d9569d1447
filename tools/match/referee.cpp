// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/referee.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "board/attacks.h"
#include "board/board_tables.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/movegen.h"

namespace {

// Applies the rules of chess for a match on top of the board model, and turns moves into
// coordinate text or SAN and back. game_state_setup comes first, then game_state_play for each
// move; both keep the position and its key list in step for game_state_verdict. Move text is
// matched against the legal moves written out, so a move that is found is one the generator
// allows. This flag is read by both the setup and the FEN check, so it has to be set before
// either.
bool chess960_rules = false;

}  // namespace

void referee_tables_init() { board_tables_init(); }

void referee_use_chess960(bool on) { chess960_rules = on; }

void game_state_setup(game_state& game, const std::string& fen) {
  board_from_fen(game.pos, fen.c_str(), chess960_rules);
  // The list starts with the key of the start position, so it holds one entry more than the moves
  // played and its last entry is the current position.
  game.keys.assign(1, game.pos.hash);
}

// The move is not checked here, so it must be legal in game.pos, as those from the find functions
// are. The undo record is dropped: a game only goes forward.
void game_state_play(game_state& game, move m) {
  undo_record undo;
  board_make_move(game.pos, m, undo);
  // The referee keeps its own key list, so the model's history only has to stay in bounds.
  board_trim_history(game.pos);
  game.keys.push_back(game.pos.hash);
}

bool insufficient_material(const position& pos) {
  const int32_t* k = pos.kind_count;
  if (k[kind_white_pawn] + k[kind_black_pawn] + k[kind_white_rook] + k[kind_black_rook] +
          k[kind_white_queen] + k[kind_black_queen] > 0)
    return false;
  const int knights = k[kind_white_knight] + k[kind_black_knight];
  const int bishops = k[kind_white_bishop] + k[kind_black_bishop];
  if (knights + bishops <= 1) return true;
  // Two minor pieces with a knight among them can still reach a mate, even if not a forced one.
  if (knights > 0) return false;
  // Only bishops: dead when they all run on squares of one colour.
  int on_light = 0;
  for (colour c = white; c <= black; ++c) {
    for (int i = 1; i < pos.piece_list_len[c]; ++i) {
      const square s = pos.piece_list[c][i];
      // File and rank both count from 4, so a1 sums to 8, even and dark, and h1 to 15, odd and
      // light.
      if (((s & 15) + (s >> 4)) % 2 == 1) ++on_light;
    }
  }
  return on_light == 0 || on_light == bishops;
}

rule_verdict game_state_verdict(const game_state& game) {
  const position& pos = game.pos;
  move_list list;
  movegen_legal(list, pos);
  // Tested before the move clock, so a mate delivered on the hundredth halfmove still wins.
  if (list.count == 0) return board_in_check(pos) ? rule_verdict::checkmate : rule_verdict::stalemate;
  if (pos.halfmove_clock >= 100) return rule_verdict::fifty_moves;
  // Positions since the last capture or pawn move can repeat; the key covers side, rights and en passant.
  const int n = static_cast<int>(game.keys.size());
  // The clock may start above 0 from a FEN, so the key count limits the window too.
  const int window = std::min(n - 1, static_cast<int>(pos.halfmove_clock));
  int seen = 1;
  // Steps of two keep the same side to move. Knights out and back twice from the start give 9 keys
  // and a clock of 8: the matches at 4 and 8 back raise seen to 3.
  for (int back = 2; back <= window; back += 2) {
    if (game.keys[n - 1 - back] == pos.hash && ++seen >= 3) return rule_verdict::repetition;
  }
  if (insufficient_material(pos)) return rule_verdict::insufficient_material;
  return rule_verdict::ongoing;
}

// Tests the shape only: "e2e5" passes, and find_coordinate_move decides whether it is legal.
bool move_text_well_formed(const std::string& text) {
  if (text.size() != 4 && text.size() != 5) return false;
  for (int i = 0; i < 4; i += 2) {
    if (text[i] < 'a' || text[i] > 'h' || text[i + 1] < '1' || text[i + 1] > '8') return false;
  }
  return text.size() == 4 || std::strchr("nbrq", text[4]) != nullptr;
}

std::string move_coordinates(move m) {
  char text[8];
  move_to_text(m, text, sizeof text);
  return text;
}

move find_coordinate_move(const position& pos, const std::string& text) {
  if (!move_text_well_formed(text)) return move_none;
  move_list list;
  movegen_legal(list, pos);
  for (int i = 0; i < list.count; ++i) {
    if (move_coordinates(list.moves[i]) == text) return list.moves[i];
  }
  return move_none;
}

namespace {

// The a-file is column 4, and 4 + 93 is 'a'; ranks below work alike, 4 + 45 being '1'.
char file_letter(square s) { return static_cast<char>((s & 15) + 93); }
char rank_digit(square s) { return static_cast<char>((s >> 4) + 45); }

// SAN without the check mark.
std::string san_body(const position& pos, const move_list& legal, move m) {
  const square from = move_from(m);
  const square to = move_to(m);
  const piece mover = pos.cells[from];
  if (move_kind(m) == move_castle) return (to & 15) > (from & 15) ? "O-O" : "O-O-O";
  // The target square of an en passant capture is empty, so the move kind has to tell.
  const bool capture = pos.cells[to] != cell_empty || move_kind(m) == move_en_passant;
  std::string text;
  if (mover & mask_pawn) {
    if (capture) text += file_letter(from);
  } else {
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(piece_letter(mover))));
    // Name the file, else the rank, else both when another man of the same kind reaches `to`.
    bool rival = false, same_file = false, same_rank = false;
    for (int i = 0; i < legal.count; ++i) {
      const move other = legal.moves[i];
      const square f = move_from(other);
      // Only legal moves are compared, so a pinned man that cannot go there forces no extra
      // letter.
      if (other == m || move_to(other) != to || f == from || pos.cells[f] != mover) continue;
      rival = true;
      same_file |= (f & 15) == (from & 15);
      same_rank |= (f >> 4) == (from >> 4);
    }
    if (rival) {
      // Knights on b1 and f3 give Nbd2; rooks on a1 and a5 share the file and give R1a3.
      if (!same_file) {
        text += file_letter(from);
      } else if (!same_rank) {
        text += rank_digit(from);
      } else {
        text += file_letter(from);
        text += rank_digit(from);
      }
    }
  }
  if (capture) text += 'x';
  text += file_letter(to);
  text += rank_digit(to);
  if (move_is_promotion(m)) {
    text += '=';
    text += "NBRQ"[(m >> 12) & 3];
  }
  return text;
}

// SAN as people write it: no check marks, annotations or '=', and castling with O.
std::string san_normalised(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '+' || c == '#' || c == '!' || c == '?' || c == '=') continue;
    // No rank is 0, so a zero can only belong to castling typed as 0-0.
    out += c == '0' ? 'O' : c;
  }
  return out;
}

}  // namespace

std::string move_san(const position& pos, move m) {
  move_list legal;
  movegen_legal(legal, pos);
  // The text needs the board before the move; the check mark needs the one after, made on a copy.
  std::string text = san_body(pos, legal, m);
  position after = pos;
  undo_record undo;
  board_make_move(after, m, undo);
  if (board_in_check(after)) text += board_checkmated(after) ? '#' : '+';
  return text;
}

move find_san_move(const position& pos, const std::string& text) {
  const std::string wanted = san_normalised(text);
  if (wanted.empty()) return move_none;
  move_list legal;
  movegen_legal(legal, pos);
  for (int i = 0; i < legal.count; ++i) {
    // Both sides are normalised, so "e8Q+" finds e8=Q. Otherwise the match is exact: "Nbd2" is
    // refused when only one knight can reach d2.
    if (san_normalised(san_body(pos, legal, legal.moves[i])) == wanted) return legal.moves[i];
  }
  return move_none;
}

bool fen_is_playable(const std::string& fen, std::string& error) {
  int err_pipe[2];
  if (pipe(err_pipe) != 0) {
    error = "cannot check the FEN (pipe failed)";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(err_pipe[0]);
    close(err_pipe[1]);
    error = "cannot check the FEN (fork failed)";
    return false;
  }
  if (pid == 0) {
    // The model reports a bad FEN on standard error and ends the process.
    dup2(err_pipe[1], 2);
    close(err_pipe[0]);
    close(err_pipe[1]);
    static position pos;
    board_from_fen(pos, fen.c_str(), chess960_rules);
    // _exit skips the exit handlers and stdio buffers copied from the parent, which could
    // otherwise write pending output twice.
    _exit(0);
  }
  // While the parent held this end open, the read loop would never see the end of the pipe.
  // Reading comes before waitpid so that a child with a long message cannot block on a full pipe.
  close(err_pipe[1]);
  std::string message;
  char chunk[512];
  ssize_t n;
  while ((n = read(err_pipe[0], chunk, sizeof chunk)) > 0) message.append(chunk, static_cast<size_t>(n));
  close(err_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal counts as a rejection too, with the general message if it wrote
  // nothing.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  error = message.empty() ? "the chess model rejects it" : message;
  return false;
}
