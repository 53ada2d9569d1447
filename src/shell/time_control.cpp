// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/time_control.h"

#include <cinttypes>
#include <csetjmp>
#include <cstdio>

#include "core/output.h"
#include "search/poll.h"
#include "search/search_limits.h"
#include "search/search_timer.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/command_loop.h"
#include "shell/line_input.h"

bool input_available() { return line_reader_poll(stdin_reader); }

void search_poll(thread_context& context) {
  thread_control& control = context.control;
  search_progress& progress = context.progress;
  progress.nodes_shared.store(progress.nodes, std::memory_order_relaxed);
  if (context.number != 0) {
    // A helper thread only listens for the main thread's stop.
    if (control.shared.stop_request.load(std::memory_order_relaxed)) std::longjmp(control.abort_point, 1);
    return;
  }

  search_figures_update(context);
  // Counts and speeds of all threads together; the time is the main thread's.
  const int64_t nodes = search_nodes_total(context);
  if (progress.elapsed >= control.last_progress_time + 1.0) {
    control.last_progress_time = progress.elapsed;
    protocol_print_line("info time %.0f nodes %" PRId64 " nps %.0f cpuload %.0f", progress.elapsed * 1000.0, nodes,
                        search_speed(nodes, progress.elapsed), progress.load * 1000.0);
    protocol_print_line("info hashfull %.0f", tt_fullness());
  }

  // "stop" ends the reading at once; "isready", "uci" and refused lines let it go on.
  while (!control.shared.stop_request.load(std::memory_order_relaxed) && input_available()) command_dispatch_line();

  const search_limits& lim = current_limits;
  root_state& state = context.root.state;
  if (lim.depth_is_limited && state.depth > lim.depth_limit) state.stop_soon = true;
  // A helper that has finished every line at the limit's depth has the answer. In won
  // endings the helpers soon reach mate scores, and with them in the table the main
  // thread's own iteration at the limit can take a thousand times longer than it
  // takes alone.
  if (lim.depth_is_limited && helpers_completed_depth() >= lim.depth_limit)
    state.stop_soon = true;
  if (lim.nodes_are_limited && nodes >= lim.node_limit) state.stop_soon = true;
  if (lim.time_is_limited) {
    if (progress.elapsed >= lim.time_ceiling) state.stop_soon = true;
    // Past the normal budget, stop while the first root move is searched unless the
    // value is falling (then the search may use time up to the ceiling).
    if (progress.elapsed >= lim.time_target && !state.value_dropped && !state.value_dropped_before &&
        state.move_index == 0)
      state.stop_soon = true;
  }

  // Nothing ends a search that has no result yet.
  if (!control.may_stop) return;
  if (control.shared.stop_request.load(std::memory_order_relaxed)) std::longjmp(control.abort_point, 1);
  if (state.stop_soon && !lim.infinite) std::longjmp(control.abort_point, 1);
}
