// SPDX-License-Identifier: GPL-3.0-or-later
// Moves out of check, the checkmate test, and quiet checking moves for the quiescence search.
#pragma once

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/movegen.h"

struct position;

// Only when the side to move is in check (checks.count >= 1). Clears the list and appends the
// evasions; with legal_only every move is legal. With stop_at_first, returns true as soon as one
// evasion exists (without appending it); false otherwise.
bool movegen_evasions(move_list& list, const position& pos, const check_set& checks, bool legal_only,
                      bool stop_at_first);
// In check with no legal evasion (stalemate is not reported).
bool board_checkmated(const position& pos);
// Appends non-capturing, non-promoting moves that give check, castles excluded.
void movegen_quiet_checks(move_list& list, const position& pos);
// Clears the list, appends the quiet checks and then the castles that give check.
void movegen_checks_and_castles(move_list& list, position& pos);
// Plays the move, tells whether the side that moved now attacks the other king, takes it back.
bool move_checks_when_played(position& pos, move m);
// Plays the move, appends it when it gives check, takes it back.
void movelist_add_if_check(move_list& list, move m, position& pos);
