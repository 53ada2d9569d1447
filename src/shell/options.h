// SPDX-License-Identifier: GPL-3.0-or-later
// The option registry: every tunable of the engine as a named text value,
// announced to the GUI, changed by "setoption" and read through typed accessors.
#pragma once

#include <cstdint>

#include "core/option_values.h"

struct option_entry {
  const char* name;          // as announced; nullptr ends the table
  bool declared;             // announced in the "uci" reply
  const char* default_text;  // built-in default
  const char* type_text;     // "spin", "check", "string", "combo" or "button"
  const char* extra_text;    // "min .. max ..", "var ..." or ""
  char* value;               // current value, a private copy owned by the row
};

// The rows in announcement order (the engine's 34, then the extensions), ended by a
// row whose name is nullptr.
extern option_entry option_table[];

void options_load_defaults();
option_entry* option_lookup(const char* name);
bool option_store_value(const char* name, const char* value);
const char* option_get(const char* name);
// The announced range of a spin row; false for the other types.
bool option_spin_range(const option_entry& row, int& low, int& high);
bool text_equal_nocase(const char* a, const char* b);

// Case-insensitive whole-text test of a boolean option text: "true", "yes" or "1".
bool text_is_true(const char* text);
// Decimal text-to-integer conversion as the C library's atoi, without its overflow
// behaviour: values beyond the type saturate.
int text_to_int(const char* text);
int64_t text_to_int64(const char* text);
