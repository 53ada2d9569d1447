// Stand-ins for the evaluation's table building and settings until the
// evaluation module lands. The evaluation developer replaces this pair.
#pragma once

void mask_tables_fill();
void pawn_settings_read();
void pawn_tables_allocate();
void material_settings_read();
void material_tables_allocate();
void evaluation_setup();
void evaluation_settings_read();

// Re-reads pawn_structure_weight ("Pawn Structure"), material_weight ("Material")
// and exchange_bonus ("Kelm Exchange Bonus") after every accepted "setoption".
void evaluation_weights_reread();
