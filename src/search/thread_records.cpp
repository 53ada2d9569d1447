// SPDX-License-Identifier: GPL-3.0-or-later
// The per-thread search records, the shared report rows, and their reset before a search.
#include "search/thread_records.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/output.h"
#include "search/search_limits.h"

int search_thread_count = 0;
thread_context* thread_contexts[max_search_threads];
report_row report_rows[max_multipv_lines];
std::mutex report_lock;
move_list root_moves;
position root_position;

namespace {

void thread_record_reset(thread_context& context) {
  thread_control& control = context.control;
  control.last_progress_time = 0.0;
  control.may_stop = false;
  control.shared.stop_request.store(false);
  control.shared.finished.store(false);
  control.shared.completed_depth.store(0, std::memory_order_relaxed);
  // The main thread's check reads the clock and the input; a helper's only looks at
  // its stop request, so it looks often enough to follow a stop within a fraction
  // of a millisecond and the main thread never waits long for it.
  const int interval = context.number == 0 ? main_poll_interval : helper_poll_interval;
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
  progress.nodes_shared.store(0, std::memory_order_relaxed);
  progress.elapsed = 0.0;
  progress.speed = 0.0;
  progress.load = 0.0;
}

}  // namespace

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

  for (int thread = 0; thread < search_thread_count; ++thread) thread_record_reset(*thread_contexts[thread]);
}

thread_context& thread_record_make(int number) {
  if (thread_contexts[number] != nullptr) return *thread_contexts[number];
  // On a cache-line boundary, which the shared flags need; malloc promises less. The
  // record is never released, so the start of the block need not be kept.
  constexpr std::size_t alignment = alignof(thread_context);
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(my_malloc(sizeof(thread_context) + alignment - 1));
  void* place = reinterpret_cast<void*>((address + alignment - 1) & ~std::uintptr_t(alignment - 1));
  // Value-initialised: every field starts at 0, the atomics included.
  thread_context* context = new (place) thread_context();
  context->number = number;
  eval_tables_prepare(context->eval);
  thread_record_reset(*context);
  thread_contexts[number] = context;
  return *context;
}

void thread_records_make(int count) {
  for (int thread = 0; thread < count; ++thread) thread_record_make(thread);
  search_thread_count = count;
}

int helpers_completed_depth() {
  int deepest = 0;
  for (int thread = 1; thread < search_thread_count; ++thread) {
    const thread_shared_flags& flags = thread_contexts[thread]->control.shared;
    deepest = std::max(deepest, flags.completed_depth.load(std::memory_order_relaxed));
  }
  return deepest;
}

int64_t search_nodes_total(const thread_context& caller) {
  int64_t nodes = caller.progress.nodes;
  for (int thread = 0; thread < search_thread_count; ++thread) {
    const thread_context& other = *thread_contexts[thread];
    if (&other != &caller) nodes += other.progress.nodes_shared.load(std::memory_order_relaxed);
  }
  return nodes;
}
