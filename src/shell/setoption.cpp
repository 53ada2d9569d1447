#include "shell/setoption.h"

#include <cstring>

#include "book/book.h"
#include "eval/eval_setup.h"
#include "eval/weights.h"
#include "search/helper_threads.h"
#include "search/tt.h"
#include "shell/bitbase_reload.h"
#include "shell/command_loop.h"
#include "shell/options.h"

namespace {

// The search keeps ten principal variations; fewer than one would search nothing.
constexpr int multipv_lowest = 1;
constexpr int multipv_highest = 10;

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
  const char* name = nullptr;
  const char* value = nullptr;
  if (!setoption_parse(line, &name, &value)) return;
  option_store_value(name, value);
  if (text_equal_nocase(name, "MultiPV")) multipv_keep_in_range();
  if (text_equal_nocase(name, "Bitbases Path") || text_equal_nocase(name, "Bitbases Cache Size")) {
    bitbases_reload(option_read_string("Bitbases Path"), option_read_int("Bitbases Cache Size"));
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
}

void setoption_command(char* line) {
  setoption_apply(line);
  setoption_follow_up();
}
