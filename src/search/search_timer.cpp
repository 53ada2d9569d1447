// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/search_timer.h"

#include "core/clock.h"
#include "search/thread_records.h"

// Turns clock readings into a thread's elapsed seconds, nodes per second and processor load.
// Starting stores both clocks' readings but leaves the accumulated times alone; an update adds the
// running stretch to them without stopping the timer.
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
  // Real time is read again, next to the processor time, so that the load compares nearby moments:
  // 1.5 s of processor over 2 s gives 0.75, and ratios above 1 are capped.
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
