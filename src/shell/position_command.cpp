// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/position_command.h"

#include <cstring>

#include "board/geometry.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "core/output.h"
#include "shell/options.h"

// Turns a "position" line into the game state a search starts from. Each token is shaped into an
// encoded move by move_text_parse, checked by is_legal and only then played, so every later token
// is read against the board the earlier ones left. position_command_apply runs this on
// current_position and afterwards works out current_fullmove_number from the FEN and the count of
// moves played.
position current_position;
int current_fullmove_number = 1;

namespace {

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool is_file(char c) { return c >= 'a' && c <= 'h'; }
inline bool is_rank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

int move_text_parse(const position& pos, const char* text, move& result) {
  for (int i = 0; i < 4; i++)
    if (text[i] == 0) return 0;
  if (!is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3])) return 0;
  square from = file_from_letter(text[0]) + 16 * rank_from_digit(text[1]);
  square to = file_from_letter(text[2]) + 16 * rank_from_digit(text[3]);
  int kind = 0;
  int length = 4;
  if (text[4] != 0 && !is_blank(text[4])) {
    switch (text[4]) {
      case 'n': kind = move_promote_knight; break;
      case 'b': kind = move_promote_bishop; break;
      case 'r': kind = move_promote_rook; break;
      case 'q': kind = move_promote_queen; break;
      default: return 0;
    }
    length = 5;
    // A fifth letter must end the token: "e7e8q" passes, "e7e8qx" is refused.
    if (text[5] != 0 && !is_blank(text[5])) return 0;
  }
  piece p = pos.cells[from];
  if ((p & mask_pawn) && to == pos.en_passant) {
    kind = move_en_passant;
  } else if (pos.castling.chess960 && (p & flag_king)) {
    // The king taking its own rook is the castle. A GUI may still send the king's two-file step
    // where that is where the castle takes it.
    if (pos.cells[to] == (p ^ (flag_king | flag_rook))) {
      // Flipping the king and rook bits of p gives the rook of the same colour, so an enemy rook
      // never matches.
      kind = move_castle;
    } else if (to - from == 2 || to - from == -2) {
      // Each side has two rules; a step towards the a-file (to < from) picks the second. If the
      // rule's squares differ, the move stays an ordinary king move.
      const castle_rule& rule = pos.castling.rules[2 * pos.side + (to < from)];
      if (rule.king_from == from && rule.king_to == to) {
        result = rule.code;
        return length;
      }
    }
  } else if ((p & flag_king) && (to - from == 2 || to - from == -2)) {
    kind = move_castle;
  }
  // Packs both squares below the kind: indices 12 and 28 give 12 * 64 + 28 = 796, plus kind.
  result = static_cast<move>(kind + index_of_square[from] * 64 + index_of_square[to]);
  return length;
}

namespace {

bool is_legal(const position& pos, move m) {
  move_list legal;
  movegen_legal(legal, pos);
  return move_list_contains(legal, m);
}

int token_length(const char* text) {
  int n = 0;
  while (text[n] != 0 && !is_blank(text[n])) n++;
  return n;
}

}  // namespace

int position_command_apply_to(position& pos, char* line, bool chess960) {
  char* fen = std::strstr(line, "fen ");
  char* moves = std::strstr(line, "moves ");
  if (fen) {
    // Ends the FEN at the blank before "moves ", so the FEN reader does not run into the move
    // list.
    if (moves && moves > line) moves[-1] = 0;
    board_from_fen(pos, fen + 4, chess960);
  } else {
    board_from_fen(pos, start_fen, chess960);
  }
  int played = 0;
  if (!moves) return played;
  const char* cursor = moves + 6;
  while (is_blank(*cursor)) cursor++;
  while (*cursor != 0) {
    move m = move_none;
    int length = move_text_parse(pos, cursor, m);
    if (length == 0 || !is_legal(pos, m)) {
      // Everything after a bad move would be played from the wrong position: stop here.
      int shown = token_length(cursor);
      protocol_print_line("info string %s move %.*s, ignoring it and the moves after it",
                          length == 0 ? "invalid" : "illegal", shown > 32 ? 32 : shown, cursor);
      return played;
    }
    // The undo record is dropped after each move, as game moves are never taken back here.
    undo_record undo;
    board_make_move(pos, m, undo);
    // A game longer than the key history keeps only the keys repetitions can still reach.
    board_trim_history(pos);
    ++played;
    cursor += length;
    while (is_blank(*cursor)) cursor++;
  }
  return played;
}

void position_command_apply(char* line) {
  const char* fen = std::strstr(line, "fen ");
  const int played = position_command_apply_to(current_position, line, option_read_bool("UCI_Chess960"));
  // The FEN's move number, one up for every move Black played since.
  const int first_number = fen != nullptr ? fen_fullmove_number(fen + 4) : 1;
  // An even count leaves the side that began to move again, an odd count the other one.
  const colour first_side = played % 2 == 0 ? current_position.side : current_position.side ^ 1;
  // With Black first, the odd move is Black's: number 10 and 3 moves give 10 + (3 + 1) / 2 = 12.
  // With White first, 3 moves add only 1.
  current_fullmove_number = first_number + (first_side == white ? played / 2 : (played + 1) / 2);
}
