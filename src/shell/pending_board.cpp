/*
 * Defines the shared current_position; table set-up does nothing, and FEN set-up only makes White
 * the side to move.
 */
#include "shell/pending_board.h"

position current_position;

void geometry_init() {}
void piece_tables_init() {}
void distance_init() {}
void attack_tables_init() {}
void castle_keep_init() {}
void castle_key_init() {}

void board_from_fen(position& pos, const char*) { pos.side = white; }

void position_command_apply(char*) {}
