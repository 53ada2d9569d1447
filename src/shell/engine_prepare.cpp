// SPDX-License-Identifier: GPL-3.0-or-later
// The heavy tables are built on the first "isready", "go " or "position "
// rather than at start-up, so that a GUI can set "Hash" and the evaluation
// options before any memory is committed.
#include "book/book.h"
#include "eval/eval_setup.h"
#include "search/helper_threads.h"
#include "search/tt.h"
#include "shell/command_loop.h"
#include "shell/engine.h"
#include "shell/go_command.h"
#include "shell/options.h"

void engine_prepare_once() {
  if (engine_initialised) return;
  engine_initialised = true;
  book_reopen();
  tt_alloc();
  evaluation_prepare();
  search_exit_request_set(false);
  search_threads_make(option_read_spin("Threads"));
}
