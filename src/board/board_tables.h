// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the chess model's static tables, in the order they depend on each other.
#pragma once

// geometry_init, piece_tables_init, piece_value_fill, distance_init, attack_tables_init,
// castle_keep_init, castle_key_init: the engine's start-up runs it first, and tools and tests
// that need the chess model call it alone.
void board_tables_init();
