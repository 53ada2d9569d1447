#include "shell/pending_board.h"

void geometry_init() {}
void piece_tables_init() {}
void distance_init() {}
void attack_tables_init() {}
void castle_keep_init() {}
void castle_key_init() {}

void board_from_fen(position* pos, const char*) { pos->side = 0; }

void position_command_apply(char*) {}
