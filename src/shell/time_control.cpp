#include "shell/time_control.h"

#include <time.h>

#include <cinttypes>
#include <csetjmp>
#include <cstdio>

#include "core/output.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/command_loop.h"
#include "shell/line_input.h"
#include "shell/search_limits.h"

namespace {

double clock_seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double clock_real_seconds() {
  // Whole milliseconds of a monotonic clock, like a tick counter (64 bits: no wrap).
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return static_cast<double>(ms) / 1000.0;
}

double clock_cpu_seconds() { return clock_seconds(CLOCK_PROCESS_CPUTIME_ID); }

bool input_available() { return line_reader_poll(stdin_reader); }

void search_timer_start(search_progress& progress) {
  progress.timer.running = true;
  progress.timer.real_start = clock_real_seconds();
  progress.timer.cpu_start = clock_cpu_seconds();
}

namespace {

double timer_real(const search_timer& timer) {
  double real = timer.real_accumulated;
  if (timer.running) real += clock_real_seconds() - timer.real_start;
  return real < 0.0 ? 0.0 : real;
}

}  // namespace

// A speed as soon as any time has passed: blitz searches last well under a second.
double search_speed(int64_t nodes, double elapsed) {
  return elapsed > 0.0 ? static_cast<double>(nodes) / elapsed : 0.0;
}

void search_figures_update(thread_context& context) {
  search_progress& progress = context.progress;
  const search_timer& timer = progress.timer;
  const double real = timer_real(timer);
  const double speed = search_speed(progress.nodes, real);
  const double real_again = timer_real(timer);
  double cpu = timer.cpu_accumulated;
  if (timer.running) cpu += clock_cpu_seconds() - timer.cpu_start;
  if (cpu < 0.0) cpu = 0.0;
  double load = 0.0;
  if (real_again > 0.0 && cpu > 0.0) load = cpu / real_again < 1.0 ? cpu / real_again : 1.0;
  progress.elapsed = real;
  progress.speed = speed;
  progress.load = load;
}

void search_poll(thread_context& context) {
  thread_control& control = context.control;
  search_progress& progress = context.progress;
  progress.nodes_shared.store(progress.nodes, std::memory_order_relaxed);
  if (context.number != 0) {
    // A helper thread only listens for the main thread's stop.
    if (control.stop_request.load(std::memory_order_relaxed)) std::longjmp(control.abort_point, 1);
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
  while (!control.stop_request.load(std::memory_order_relaxed) && input_available()) command_dispatch_line();

  const search_limits& lim = current_limits;
  root_state& state = context.root.state;
  if (lim.depth_is_limited && state.depth > lim.depth_limit) state.stop_soon = true;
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
  if (control.stop_request.load(std::memory_order_relaxed)) std::longjmp(control.abort_point, 1);
  if (state.stop_soon && !lim.infinite) std::longjmp(control.abort_point, 1);
}
