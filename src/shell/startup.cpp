// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "board/board_tables.h"
#include "book/book.h"
#include "search/tt.h"
#include "shell/bitbase_reload.h"
#include "shell/identity.h"

void stdio_make_unbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void random_seed_from_clock() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

void banner_print() {
  std::fputs(banner_line_1, stdout);
  std::fputs(banner_line_2, stdout);
}

void static_tables_build() {
  // The chess model's tables first: the rest walk squares and read piece codes.
  board_tables_init();
  tt_init_empty();
  book_state_reset();
}

void startup_bitbases_load() {
  // The options' defaults, but the options themselves are not consulted here.
  bitbases_reload(bitbase_default_directory, 16, "");
}
