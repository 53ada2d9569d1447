// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/output.h"

// Each row holds an option's name, default, type, range or choices, and current value as text.
// Values start null, so options_load_defaults must run before any read; afterwards
// option_store_value replaces the text and the typed readers parse it anew on each call. The loops
// stop at the null name, which must stay last. A spin row's range must keep the form "min N max
// N", because option_spin_range parses that text.
option_entry option_table[] = {
    {"Hash", true, "16", "spin", "min 4 max 1024", nullptr},
    {"Search Time", true, "0", "spin", "min 0 max 3600", nullptr},
    {"Search Depth", true, "0", "spin", "min 0 max 20", nullptr},
    {"Ponder", true, "false", "check", "", nullptr},
    {"OwnBook", true, "true", "check", "", nullptr},
    {"BookFile", true, "performance.bin", "string", "", nullptr},
    {"Bitbases Path", true, "c:/egbb/", "string", "", nullptr},
    {"Bitbases Cache Size", true, "16", "spin", "min 16 max 1024", nullptr},
    {"MultiPV", true, "1", "spin", "min 1 max 10", nullptr},
    {"NullMove Pruning", true, "Always", "combo", "var Always var Fail High var Never", nullptr},
    {"NullMove Reduction", true, "3", "spin", "min 1 max 4", nullptr},
    {"Verification Search", true, "Always", "combo", "var Always var Endgame var Never", nullptr},
    {"Verification Reduction", true, "5", "spin", "min 1 max 6", nullptr},
    {"History Pruning", true, "true", "check", "", nullptr},
    {"History Threshold", true, "70", "spin", "min 0 max 100", nullptr},
    {"Futility Pruning", true, "true", "check", "", nullptr},
    {"Futility Margin", true, "100", "spin", "min 0 max 500", nullptr},
    {"Extended Futility Margin", true, "200", "spin", "min 0 max 900", nullptr},
    {"Delta Pruning", true, "true", "check", "", nullptr},
    {"Delta Margin", true, "50", "spin", "min 0 max 500", nullptr},
    {"Quiescence Check Plies", true, "1", "spin", "min 0 max 2", nullptr},
    {"Material", true, "100", "spin", "min 0 max 400", nullptr},
    {"Piece Activity", true, "100", "spin", "min 0 max 400", nullptr},
    {"Piece Square Activity", true, "100", "spin", "min 0 max 400", nullptr},
    {"King Safety", true, "100", "spin", "min 0 max 400", nullptr},
    {"Pawn Structure", true, "100", "spin", "min 0 max 400", nullptr},
    {"Passed Pawns", true, "100", "spin", "min 0 max 400", nullptr},
    {"Kelm Lazy Eval", true, "true", "check", "", nullptr},
    {"Kelm Lazy Eval Margin", true, "200", "spin", "min 0 max 900", nullptr},
    {"Kelm Exchange Bonus", false, "20", "spin", "min 0 max 100", nullptr},
    {"Kelm King Safety", true, "false", "check", "", nullptr},
    {"Kelm King Safety Margin", true, "1700", "spin", "min 500 max 3000", nullptr},
    {"Kelm Extended History Pruning", true, "false", "check", "", nullptr},
    {"Kelm History Threshold", false, "40", "spin", "min 0 max 100", nullptr},
    // Extensions. The default of "Threads" is the program's own (engine_main).
    {"Threads", true, "1", "spin", "min 1 max 64", nullptr},
    {"Clear Hash", true, "", "button", "", nullptr},
    {"SyzygyPath", true, "", "string", "", nullptr},
    {"UCI_Chess960", true, "false", "check", "", nullptr},
    {"UCI_LimitStrength", true, "false", "check", "", nullptr},
    {"UCI_Elo", true, "2300", "spin", "min 1000 max 2300", nullptr},
    {"Move Overhead", true, "1000", "spin", "min 0 max 5000", nullptr},
    {"UCI_ShowWDL", true, "false", "check", "", nullptr},
    {"UCI_AnalyseMode", true, "false", "check", "", nullptr},
    {nullptr, false, nullptr, nullptr, nullptr, nullptr},
};

// Characters go through unsigned char because tolower is undefined for negative values other than
// EOF. When one text is a prefix of the other, its terminator meets a character and the comparison
// fails.
bool text_equal_nocase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// Each default is stored by name, not by row, so names must differ in more than case: a second row
// with the same name would keep a null value.
void options_load_defaults() {
  for (option_entry* row = option_table; row->name != nullptr; ++row) option_store_value(row->name, row->default_text);
}

// Returns a pointer into the table itself, so a caller can change the row; null when no name
// matches.
option_entry* option_lookup(const char* name) {
  for (option_entry* row = option_table; row->name != nullptr; ++row) {
    if (text_equal_nocase(row->name, name)) return row;
  }
  return nullptr;
}

// Stores the text as given, without checking type or range; numeric bounds are applied on reading,
// in option_read_spin. An unknown name returns false and changes nothing.
bool option_store_value(const char* name, const char* value) {
  option_entry* row = option_lookup(name);
  if (row == nullptr) return false;
  const std::size_t length = std::strlen(value);
  // The row owns this copy, so the caller's buffer may be reused. Copying comes before the
  // release, which lets `value` be the row's own current text.
  char* copy = static_cast<char*>(my_malloc(length + 1));
  std::memcpy(copy, value, length + 1);
  memory_release(row->value);
  row->value = copy;
  return true;
}

// The pointer belongs to the row and is good only until the next store to that option. An unknown
// name is fatal here, unlike in option_store_value.
const char* option_get(const char* name) {
  const option_entry* row = option_lookup(name);
  if (row == nullptr) fatal_error("option_get(): unknown option \"%s\"\n", name);
  return row->value;
}

const char* option_read_string(const char* name) { return option_get(name); }

// Reads leading digits after optional blanks and one sign, and ignores what follows: "12abc" gives
// 12, and text without digits gives 0.
int64_t text_to_int64(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  // Saturate instead of overflowing: a GUI may send any digits.
  constexpr int64_t highest = INT64_MAX;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    const int digit = *text - '0';
    // The bound is tested before multiplying. With 922337203685477580 read so far, a 7 gives
    // exactly INT64_MAX, while an 8 saturates; further digits then leave it there.
    value = value > (highest - digit) / 10 ? highest : value * 10 + digit;
  }
  // The magnitude never exceeds INT64_MAX, so the negation cannot overflow.
  return negative ? -value : value;
}

// Clamps the 64-bit result instead of narrowing it: "9999999999" becomes 2147483647.
int text_to_int(const char* text) {
  const int64_t value = text_to_int64(text);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

int option_read_int(const char* name) { return text_to_int(option_get(name)); }

// True only for a spin row whose two bounds both parse; on false, `low` and `high` are not to be
// used.
bool option_spin_range(const option_entry& row, int& low, int& high) {
  return std::strcmp(row.type_text, "spin") == 0 && std::sscanf(row.extra_text, "min %d max %d", &low, &high) == 2;
}

// Clamps the value returned and leaves the stored text alone: "Hash" set to "5000" reads as 1024,
// and "MultiPV" set to "abc" parses as 0 and reads as 1. An option that is not a spin comes back
// unclamped.
int option_read_spin(const char* name) {
  const int value = option_read_int(name);
  const option_entry* row = option_lookup(name);
  int low = 0;
  int high = 0;
  if (row == nullptr || !option_spin_range(*row, low, high)) return value;
  return std::clamp(value, low, high);
}

// Every other text counts as false, including "on" and an empty one.
bool text_is_true(const char* text) {
  return text_equal_nocase(text, "true") || text_equal_nocase(text, "yes") || text_equal_nocase(text, "1");
}

bool option_read_bool(const char* name) { return text_is_true(option_get(name)); }
