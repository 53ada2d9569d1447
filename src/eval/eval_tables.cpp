#include "eval/eval_tables.h"

#include <cstring>
#include <type_traits>

#include "shell/output.h"

namespace {

// A direct-mapped table of `slots` entries: allocated on the first call, emptied by every call.
template <typename table_type>
void entries_prepare(table_type& table, uint32_t slots) {
  using entry_type = std::remove_pointer_t<decltype(table.entries)>;
  if (table.entries == nullptr) table.entries = static_cast<entry_type*>(my_malloc(sizeof(entry_type) * slots));
  table.size = slots;
  table.mask = slots - 1;
  std::memset(table.entries, 0, sizeof(entry_type) * slots);
}

}  // namespace

void eval_tables_prepare(eval_tables& tables) {
  entries_prepare(tables.material, material_table_slots);
  entries_prepare(tables.pawns, pawn_table_slots);
  eval_cache_zero(tables.cache);
}
