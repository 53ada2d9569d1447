// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/board_tables.h"

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/piece_values.h"

// Runs the table fillers in a fixed sequence, geometry first; the lookups in attacks.cpp are all
// zero until then.
void board_tables_init() {
  geometry_init();
  piece_tables_init();
  piece_value_fill();
  distance_init();
  attack_tables_init();
  castle_keep_init();
  castle_key_init();
}
