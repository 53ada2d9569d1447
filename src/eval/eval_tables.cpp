#include "eval/eval_tables.h"

void eval_tables_prepare(eval_tables& tables) {
  material_table_allocate(tables.material);
  pawn_table_allocate(tables.pawns);
  eval_cache_zero(tables.cache);
}
