// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/eval_setup.h"

#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/weights.h"

// Both functions read the pawn and material settings; only evaluation_prepare goes on to build
// tables and finish with evaluation_setup.
void evaluation_prepare() {
  pawn_settings_read();
  material_settings_read();
  pst_build();
  king_zone_build();
  evaluation_setup();
}

void evaluation_weights_reread() {
  pawn_settings_read();
  material_settings_read();
}
