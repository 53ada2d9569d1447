// SPDX-License-Identifier: GPL-3.0-or-later
// Playing and taking back moves and null moves with incremental lists, sums and keys.
#pragma once

#include "board/geometry.h"
#include "board/position.h"

// Plays a pseudo-legal move (never move_none or move_null) and fills the record.
void board_make_move(position& pos, move m, undo_record& undo);
// Takes back the move made with this record; makes and unmakes nest strictly.
void board_unmake_move(position& pos, move m, const undo_record& undo);

// Passes the turn.
void board_make_null(position& pos, null_undo& undo);
void board_unmake_null(position& pos, const null_undo& undo);
