// SPDX-License-Identifier: GPL-3.0-or-later
// The "position" command: sets the current game position from a FEN or the start position
// and plays the moves that follow.
#pragma once

#include "board/geometry.h"

struct position;

// The position the shell searches from, and its full-move number (the position keeps none).
extern position current_position;
extern int current_fullmove_number;

// Runs one "position ..." line (the text may be modified in place). Stops at the first move token
// that does not parse or is not legal, keeping the moves before it, with one "info string" line.
void position_command_apply(char* line);
// Reads the move text at `text` in `pos` (ended by a blank or the end of the text) and
// returns its length, or 0 when it is not a well-formed move; legality is not tested.
// In Chess960 a castle is the king taking its own rook, or the king's two-file step
// where that is where the castle takes it; otherwise the king's two-file step.
int move_text_parse(const position& pos, const char* text, move& result);
// The same on a given position; with chess960 the FEN and the castles are read by the Chess960
// conventions. Returns the number of moves played.
int position_command_apply_to(position& pos, char* line, bool chess960 = false);
