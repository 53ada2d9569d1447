// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "core/output.h"
#include "search/report.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/console_commands.h"
#include "shell/engine.h"
#include "shell/go_command.h"
#include "shell/line_input.h"
#include "shell/position_command.h"
#include "shell/setoption.h"
#include "shell/uci_reply.h"

bool engine_initialised = false;
bool search_running = false;
bool bestmove_hold_requested = false;
bool bestmove_held = false;

#ifdef KELM_PROFILE_TRAINING
extern "C" void __gcov_dump();
#endif

namespace {

bool starts_with(const char* line, const char* prefix) { return std::strncmp(line, prefix, std::strlen(prefix)) == 0; }

bool equals(const char* line, const char* text) { return std::strcmp(line, text) == 0; }

// Ends the process at once. _Exit rather than exit: helper search threads may
// still be running or waiting, and no static destructor may run under them.
[[noreturn]] void process_end(int status) {
  std::fflush(stdout);
#ifdef KELM_PROFILE_TRAINING
  __gcov_dump();  // the instrumented build's profile, which _Exit would lose
#endif
  std::_Exit(status);
}

// "stop" and "ponderhit" differ only in what they do to a running search.
void release_held_best_move() {
  report_best_move();
  bestmove_held = false;
}

}  // namespace

void command_loop_run() {
  engine_initialised = false;
  search_running = false;
  bestmove_hold_requested = false;
  bestmove_held = false;
  search_progress_reset();
  board_from_fen(current_position, start_fen);
  for (;;) command_dispatch_line();
}

void command_dispatch_line() {
  // One buffer per level: the dispatcher is re-entered once, from a running search.
  static char lines[2][line_buffer_size];
  static int depth = 0;
  char* line = lines[depth];
  if (!my_file_read_line(stdin_reader, line, line_buffer_size)) process_end(0);
  ++depth;
  command_execute(line);
  --depth;
}

void command_execute(char* line) {
  // Trailing blanks and tabs are no part of a command: "isready " is "isready".
  std::size_t length = std::strlen(line);
  while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) line[--length] = '\0';

  if (starts_with(line, "debug ")) return;

  // "go" alone is a "go" without arguments.
  if (starts_with(line, "go ") || equals(line, "go")) {
    if (!engine_idle()) return;
    engine_prepare_once();
    parse_go(line);
    return;
  }

  if (equals(line, "isready")) {
    if (engine_idle()) engine_prepare_once();
    protocol_print_line("readyok");
    return;
  }

  if (equals(line, "ponderhit")) {
    if (search_running) {
      // The search goes on under the time budget computed at "go".
      search_limits_end_infinite();
      bestmove_hold_requested = false;
    } else if (bestmove_held) {
      release_held_best_move();
    }
    return;
  }

  if (starts_with(line, "position ")) {
    if (!engine_idle()) return;
    engine_prepare_once();
    position_command_apply(line);
    return;
  }

  if (equals(line, "quit")) {
    // The helpers end with the process, waiting or searching alike.
    search_exit_request_set(true);
    process_end(0);
  }

  if (starts_with(line, "setoption ")) {
    if (!engine_idle()) return;
    setoption_command(line);
    return;
  }

  if (equals(line, "stop")) {
    if (search_running) {
      search_stop_request_all();
      bestmove_hold_requested = false;
    } else if (bestmove_held) {
      release_held_best_move();
    }
    return;
  }

  if (equals(line, "uci")) {
    uci_reply();
    return;
  }

  if (equals(line, "ucinewgame")) {
    // Never builds the tables: before the first "isready" there is nothing to clear.
    if (engine_idle() && engine_initialised) tt_clear();
    return;
  }

  // "d", "eval" and "help" for a user at the terminal; every other line is ignored.
  console_command_execute(line);
}
