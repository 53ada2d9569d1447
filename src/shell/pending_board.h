// Stand-ins for the chess model until the board module lands: the static
// table initialisers, the position record, FEN set-up and the position command.
// The board developer replaces this pair with the real headers.
#pragma once

// Placeholder for the full position record (cells, lists, keys, history).
struct position {
  int side;
};

void geometry_init();
void piece_tables_init();
void distance_init();
void attack_tables_init();
void castle_keep_init();
void castle_key_init();

// Sets up `pos` from a FEN text that starts at the board field.
void board_from_fen(position* pos, const char* fen);

// "position ..." command on the whole line; may overwrite one character of it.
void position_command_apply(char* line);
