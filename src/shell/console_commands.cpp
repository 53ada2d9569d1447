// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/console_commands.h"

#include <cinttypes>
#include <cstring>

#include "board/attacks.h"
#include "board/position.h"
#include "core/output.h"
#include "search/thread_records.h"
#include "shell/command_loop.h"
#include "shell/engine.h"
#include "shell/eval_report.h"
#include "shell/position_command.h"

namespace {

// The board from White's side, rank 8 at the top, then the FEN, the key and the checkers.
void board_print(const position& pos) {
  protocol_print_line("  +-----------------+");
  // Cells are indexed rank * 16 + file, with the board's ranks and files at 4 to 11: a1 is 4 * 16
  // + 4 = 68 and h8 is 11 * 16 + 11 = 187.
  for (int rank = 11; rank >= 4; --rank) {
    // Eight squares of two characters and the terminator take 17 bytes.
    char row[24];
    int used = 0;
    for (int file = 4; file <= 11; ++file) {
      const piece p = pos.cells[rank * 16 + file];
      row[used++] = ' ';
      row[used++] = p == cell_empty ? '.' : piece_letter(p);
    }
    row[used] = '\0';
    protocol_print_line("%c |%s |", rank_digit(rank * 16), row);
  }
  protocol_print_line("  +-----------------+");
  protocol_print_line("    a b c d e f g h");
  protocol_print_line("%s to move", pos.side == white ? "White" : "Black");
  char fen[fen_text_size];
  board_to_fen(pos, current_fullmove_number, fen);
  protocol_print_line("FEN: %s", fen);
  protocol_print_line("Key: %016" PRIX64, pos.hash);
  check_set checks;
  board_checkers(pos, checks);
  if (checks.count == 0) return;
  // Each checker takes four characters, a blank, the piece and its square, so three fit with the
  // terminator; a legal position has at most two.
  char checkers[16];
  int used = 0;
  for (int i = 0; i < checks.count; ++i) {
    const square s = checks.squares[i];
    checkers[used++] = ' ';
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so a black knight's 'n'
    // (0x6E) prints as 'N' (0x4E).
    checkers[used++] = static_cast<char>(piece_letter(pos.cells[s]) & ~0x20);
    checkers[used++] = file_letter(s);
    checkers[used++] = rank_digit(s);
  }
  checkers[used] = '\0';
  protocol_print_line("Checkers:%s", checkers);
}

void help_print() {
  protocol_print_line("Commands besides the UCI protocol (none of them while a search runs):");
  protocol_print_line("  d             the board, its FEN, its key and the pieces giving check");
  protocol_print_line("  eval          the evaluation of the position, term by term");
  protocol_print_line("  go perft N    the legal move paths of depth N, by first move");
  protocol_print_line("  help          this list");
}

}  // namespace

bool console_command_execute(const char* line) {
  const bool board = std::strcmp(line, "d") == 0;
  const bool evaluation = std::strcmp(line, "eval") == 0;
  const bool help = std::strcmp(line, "help") == 0;
  if (!board && !evaluation && !help) return false;
  // True although nothing is printed: the line was recognised, and the result tells only that.
  if (!engine_idle()) return true;
  // The board needs no preparation, since command_loop_run sets the start position before it reads
  // the first line.
  if (board) board_print(current_position);
  if (evaluation) {
    // The search's own caches (thread 0's), built by the one-time initialisation.
    engine_prepare_once();
    eval_report_print(current_position, thread_contexts[0]->eval);
  }
  if (help) help_print();
  return true;
}
