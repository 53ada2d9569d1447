/*
 * Each evaluation hook returns at once, building no table and reading no option.
 */
#include "shell/pending_eval.h"

void mask_tables_fill() {}
void pawn_settings_read() {}
void pawn_tables_allocate() {}
void material_settings_read() {}
void material_tables_allocate() {}
void evaluation_setup() {}
void evaluation_settings_read() {}
void evaluation_weights_reread() {}
