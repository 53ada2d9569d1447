// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/in_process_engine.h"

#include <unistd.h>

#include <string>

#include "search/thread_records.h"
#include "shell/command_loop.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace kelm_test {

int in_process_engine_start(int thread_count) {
  // The one-time initialisation runs once per process: building the tables again
  // would drop the transposition table it allocated.
  static int write_end = -1;
  static int started_threads = 0;
  if (write_end >= 0 && started_threads == thread_count) {
    options_load_defaults();
    option_store_value("OwnBook", "false");
    option_store_value("Threads", std::to_string(thread_count).c_str());
    return write_end;
  }
  // After a start with 2 threads, a call with 4 ends here.
  if (write_end >= 0) return -1;
  int ends[2];
  if (pipe(ends) != 0 || dup2(ends[0], 0) < 0) return -1;
  options_load_defaults();
  option_store_value("OwnBook", "false");
  static_tables_build();
  option_store_value("Threads", std::to_string(thread_count).c_str());
  engine_prepare_once();
  search_progress_reset();
  // Recorded last, so a call that failed at the pipe leaves -1 here and the next one tries the
  // set-up again.
  write_end = ends[1];
  started_threads = thread_count;
  return write_end;
}

}  // namespace kelm_test
