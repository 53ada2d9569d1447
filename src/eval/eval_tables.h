// SPDX-License-Identifier: GPL-3.0-or-later
// The caches one search thread's evaluation works with: material configurations, pawn
// structures and finished evaluations. Each thread has its own, so the hot paths of the
// evaluation share no writable memory between threads.
#pragma once

#include <cstddef>

#include "eval/eval_cache.h"
#include "eval/material.h"
#include "eval/pawns.h"

struct eval_tables {
  material_table material;
  pawn_table pawns;
  eval_cache cache;
};

// Bytes of the material and pawn entries, allocated apart from the tables' records.
constexpr std::size_t eval_tables_entry_bytes =
    sizeof(material_entry) * material_table_slots + sizeof(pawn_entry) * pawn_table_slots;

// Allocates the material and pawn entries on the first call; every call empties all three.
void eval_tables_prepare(eval_tables& tables);
