// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/engine.h"

#include <algorithm>
#include <cstdio>

#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/startup.h"

// Brings the engine up in a fixed order and hands control to the command loop, which never
// returns. The "Threads" default is set before the defaults are loaded, in a static buffer because
// the option keeps the pointer.
int engine_main(int thread_count) {
  // The program's number of threads is where "Threads" starts.
  static char threads_default[8];
  std::snprintf(threads_default, sizeof threads_default, "%d", std::clamp(thread_count, 1, max_search_threads));
  option_lookup("Threads")->default_text = threads_default;
  stdio_make_unbuffered();
  random_seed_from_clock();
  banner_print();
  options_load_defaults();
  static_tables_build();
  startup_bitbases_load();
  command_loop_run();
}
