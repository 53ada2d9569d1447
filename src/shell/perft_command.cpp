// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/perft_command.h"

#include <cinttypes>

#include "board/perft.h"
#include "board/position.h"
#include "core/output.h"
#include "shell/position_command.h"

void perft_command_run(int depth) {
  if (depth < 1 || depth > perft_command_depth_max) {
    protocol_print_line("info string go perft needs a depth from 1 to %d", perft_command_depth_max);
    return;
  }
  // A copy: the count plays every line out on it. Castles are written as the position was set
  // up, the king taking its rook under "UCI_Chess960".
  static position pos;
  static perft_division division;
  pos = current_position;
  perft_divide(pos, depth, division);
  for (int i = 0; i < division.moves.count; ++i) {
    char text[8];
    move_to_text(division.moves.moves[i], text, sizeof text);
    protocol_print_line("%s: %" PRIu64, text, division.counts[i]);
  }
  protocol_print_line("%s", "");
  protocol_print_line("Nodes searched: %" PRIu64, division.total);
}
