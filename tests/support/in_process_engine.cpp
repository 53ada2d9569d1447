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
  int ends[2];
  if (pipe(ends) != 0 || dup2(ends[0], 0) < 0) return -1;
  options_load_defaults();
  option_store_value("OwnBook", "false");
  static_tables_build();
  option_store_value("Threads", std::to_string(thread_count).c_str());
  engine_prepare_once();
  search_progress_reset();
  return ends[1];
}

}  // namespace kelm_test
