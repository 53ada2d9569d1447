// The per-thread search records, the shared report rows, and their reset before a search.
#include "search/thread_records.h"

#include "shell/search_limits.h"

thread_context thread_contexts[max_search_threads];
report_row report_rows[max_multipv_lines];
std::mutex report_lock;
move_list root_moves;

void search_progress_reset() {
  search_limits& limits = current_limits;
  limits.time_target = 0.0;
  limits.time_ceiling = 0.0;
  limits.infinite = false;
  limits.depth_is_limited = false;
  limits.depth_limit = 0;
  limits.time_is_limited = false;
  limits.nodes_are_limited = false;
  limits.node_limit = 0;

  for (int thread = 0; thread < max_search_threads; ++thread) {
    thread_context& context = thread_contexts[thread];
    thread_control& control = context.control;
    control.last_progress_time = 0.0;
    control.may_stop = false;
    control.stop_request.store(false);
    control.finished.store(false);
    // The main thread's check reads the clock and the input; a helper's only looks at
    // its stop request, so it looks often enough to follow a stop within a fraction
    // of a millisecond and the main thread never waits long for it.
    const int interval = thread == 0 ? main_poll_interval : helper_poll_interval;
    control.poll_countdown = interval;
    control.poll_interval = interval;

    context.root.state = root_state{};

    root_line& line = context.lines[0];
    line.move = 0;
    line.value = 0;
    line.bound = 0;
    line.pv[0] = 0;

    search_progress& progress = context.progress;
    progress.seldepth = 0;
    progress.nodes = 0;
    progress.elapsed = 0.0;
    progress.speed = 0.0;
    progress.load = 0.0;
  }
}
