// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/eval_tables.h"

// Readies a thread's tables; entry pointers must start null to get allocated.
void eval_tables_prepare(eval_tables& tables) {
  keyed_table_prepare(tables.material, material_table_slots);
  keyed_table_prepare(tables.pawns, pawn_table_slots);
  eval_cache_zero(tables.cache);
}
