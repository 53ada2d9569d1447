// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/setoption.h"

#include <cstring>

#include "board/position.h"
#include "book/book.h"
#include "eval/eval_cache.h"
#include "eval/eval_setup.h"
#include "eval/eval_tables.h"
#include "eval/material.h"
#include "eval/pawns.h"
#include "eval/weights.h"
#include "search/helper_threads.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/bitbase_reload.h"
#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/position_command.h"

namespace {

// The search keeps ten principal variations; fewer than one would search nothing.
constexpr int multipv_lowest = 1;
constexpr int multipv_highest = 10;

// Every thread's material, pawn and evaluation caches, emptied. Before the one-time
// initialisation there are none.
void eval_caches_clear() {
  if (!engine_initialised) return;
  for (int t = 0; t < search_thread_count; ++t) eval_tables_prepare(thread_contexts[t]->eval);
}

// "Clear Hash": what the engine has learnt about positions goes, as before a new game.
void search_tables_clear() {
  if (!engine_initialised) return;
  tt_clear();
  eval_caches_clear();
}

// A button is pressed by its name alone; a "value" a GUI may add is no part of it.
bool button_pressed(char* line) {
  const char* name_word = std::strstr(line, "name ");
  if (name_word == nullptr) return false;
  char* value_word = std::strstr(line, " value");
  if (value_word != nullptr) *value_word = '\0';
  const option_entry* row = option_lookup(name_word + 5);
  if (row == nullptr || std::strcmp(row->type_text, "button") != 0) {
    if (value_word != nullptr) *value_word = ' ';
    return false;
  }
  if (text_equal_nocase(row->name, "Clear Hash")) search_tables_clear();
  return true;
}

void multipv_keep_in_range() {
  const int lines = option_read_int("MultiPV");
  if (lines > multipv_highest) option_store_value("MultiPV", "10");
  if (lines < multipv_lowest) option_store_value("MultiPV", "1");
}

}  // namespace

bool setoption_parse(char* line, const char** name, const char** value) {
  char* name_word = std::strstr(line, "name ");
  char* value_word = std::strstr(line, "value ");
  if (value_word == nullptr) {
    // Trailing blanks are cut from every line, so "value " with nothing after it
    // arrives as a last word "value": an empty value, as a GUI clears a string.
    const std::size_t length = std::strlen(line);
    if (length >= 6 && std::strcmp(line + length - 6, " value") == 0) value_word = line + length - 5;
  }
  if (name_word == nullptr || value_word == nullptr) return false;
  char* name_start = name_word + 5;
  if (value_word < name_start) return false;
  // In "name value ..." the blank ending "name " is the one before "value ": an empty name.
  value_word[-1] = '\0';
  *name = value_word == name_start ? value_word - 1 : name_start;
  *value = value_word[5] == '\0' ? value_word + 5 : value_word + 6;
  return true;
}

void setoption_apply(char* line) {
  if (button_pressed(line)) return;
  const char* name = nullptr;
  const char* value = nullptr;
  if (!setoption_parse(line, &name, &value)) return;
  option_store_value(name, value);
  if (text_equal_nocase(name, "MultiPV")) multipv_keep_in_range();
  if (text_equal_nocase(name, "Bitbases Path") || text_equal_nocase(name, "Bitbases Cache Size") ||
      text_equal_nocase(name, "SyzygyPath")) {
    bitbases_reload(option_read_string("Bitbases Path"), option_read_int("Bitbases Cache Size"),
                    option_read_string("SyzygyPath"));
  }
  // Records and helpers are made anew for another count; before the one-time
  // initialisation the value waits for it.
  if (engine_initialised && text_equal_nocase(name, "Threads")) search_threads_make(option_read_spin("Threads"));
  if (engine_initialised && text_equal_nocase(name, "Hash") && option_read_int("Hash") >= 4) {
    // The contents are lost; a value below 4 leaves the table as it is.
    tt_free();
    tt_alloc();
  }
}

void setoption_follow_up() {
  evaluation_weights_reread();
  book_reopen();
  pst_build();
  evaluation_settings_read();
  // Nothing computed under the old weights outlives them: the current position's
  // piece-square sums follow the new tables, and every thread's material and pawn entries
  // are computed afresh.
  board_pst_refresh(current_position);
  eval_caches_clear();
}

void setoption_command(char* line) {
  setoption_apply(line);
  setoption_follow_up();
}
