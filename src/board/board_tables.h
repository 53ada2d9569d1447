// Start-up of the chess model's static tables, in the order they depend on each other.
#pragma once

// geometry_init, piece_tables_init, distance_init, attack_tables_init, castle_keep_init,
// castle_key_init. Tools and tests that do not run the engine's start-up call this.
void board_tables_init();
