#include "shell/engine.h"

#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/startup.h"

int search_thread_count = 1;

int engine_main(int thread_count) {
  search_thread_count = thread_count < 1 ? 1 : (thread_count > max_search_threads ? max_search_threads : thread_count);
  stdio_make_unbuffered();
  random_seed_from_clock();
  banner_print();
  options_load_defaults();
  static_tables_build();
  startup_bitbases_load();
  command_loop_run();
}
