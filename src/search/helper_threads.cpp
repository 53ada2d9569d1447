// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/helper_threads.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "search/driver.h"
#include "search/thread_records.h"

namespace {

// The search recurses up to 255 plies with kilobytes of move lists per node: each
// helper gets a stack as large as the main thread usually has, whatever the default
// for new threads is (glibc gives only 2 MB under an unlimited stack rlimit). Only the
// pages a search touches are ever committed.
constexpr std::size_t helper_stack_bytes = std::size_t{16} << 20;

// Start signals are counted, so that a start given while a helper has not yet gone
// back to waiting is still seen: a helper waits only while the count equals the one it
// last answered. The same lock orders the main thread's waits for the helpers' records
// and for the end of their searches.
struct helper_signals {
  std::mutex lock;
  std::condition_variable start;
  std::condition_variable finished;
  std::condition_variable ready;
  uint64_t start_count = 0;  // under lock; 0 whenever a new set of helpers is made
  int searching = 0;         // under lock: helpers started and not yet back
  int ready_count = 0;       // under lock: helpers of this set whose records exist
  bool retire = false;       // under lock: the helpers leave their loops for good
};
// Made once and never destroyed: helpers may be waiting on it while the process ends,
// and no destructor may run under a waiter.
helper_signals* signals = nullptr;

// Main thread only: the helpers 1..helper_count exist, with their handles. Each
// helper is given the address of its number.
pthread_t helper_handles[max_search_threads];
int helper_numbers[max_search_threads];
int helper_count = 0;
bool threads_made = false;

void* helper_main(void* argument) {
  // The helper makes its record itself, so that the memory it searches with is first
  // touched by the core it runs on; the main thread waits for it. Should the memory be
  // refused, my_malloc ends the process, so no one waits for ever.
  thread_context& context = thread_record_make(*static_cast<const int*>(argument));
  {
    std::lock_guard<std::mutex> guard(signals->lock);
    ++signals->ready_count;
  }
  signals->ready.notify_one();
  uint64_t answered = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(signals->lock);
      signals->start.wait(guard, [answered] { return signals->retire || signals->start_count != answered; });
      if (signals->retire) return nullptr;
      answered = signals->start_count;
    }
    search_thread_run(context);
    bool last;
    {
      // Under the lock: the main thread reads this thread's lines and counters once it
      // has seen every helper back.
      std::lock_guard<std::mutex> guard(signals->lock);
      context.control.shared.finished.store(true, std::memory_order_release);
      last = --signals->searching == 0;
    }
    if (last) signals->finished.notify_one();
  }
}

void helpers_retire() {
  if (helper_count == 0) return;
  {
    std::lock_guard<std::mutex> guard(signals->lock);
    signals->retire = true;
  }
  signals->start.notify_all();
  for (int thread = 1; thread <= helper_count; ++thread) pthread_join(helper_handles[thread], nullptr);
  helper_count = 0;
  std::lock_guard<std::mutex> guard(signals->lock);
  signals->retire = false;
  signals->start_count = 0;
  signals->ready_count = 0;
}

}  // namespace

void search_threads_make(int count) {
  count = std::clamp(count, 1, max_search_threads);
  if (threads_made && count == helper_count + 1) return;
  threads_made = true;
  if (signals == nullptr) signals = new helper_signals;
  helpers_retire();

  thread_record_make(0);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, helper_stack_bytes);
  for (int thread = 1; thread < count; ++thread) {
    // Without a helper the engine searches with those it has: fewer threads, the same
    // answers.
    helper_numbers[thread] = thread;
    if (pthread_create(&helper_handles[thread], &attributes, helper_main, &helper_numbers[thread]) != 0) break;
#if defined(__GLIBC__)
    // Named so that a debugger or the process's task list tells the searchers apart.
    char name[24];  // "kelm search 63" at most, within the 16 bytes a thread name may have
    std::snprintf(name, sizeof name, "kelm search %d", thread);
    pthread_setname_np(helper_handles[thread], name);
#endif
    helper_count = thread;
  }
  pthread_attr_destroy(&attributes);
  {
    // No search may start before every helper's record exists.
    std::unique_lock<std::mutex> guard(signals->lock);
    signals->ready.wait(guard, [] { return signals->ready_count == helper_count; });
  }
  search_thread_count = helper_count + 1;
}

void helpers_start() {
  if (helper_count == 0) return;
  {
    // Everything the search reads (limits, settings, root position and moves) was
    // written before this point; the lock hands it over to the helpers.
    std::lock_guard<std::mutex> guard(signals->lock);
    ++signals->start_count;
    signals->searching = helper_count;
  }
  signals->start.notify_all();
}

void helpers_stop_and_wait() {
  if (helper_count == 0) return;
  for (int thread = 1; thread <= helper_count; ++thread)
    thread_contexts[thread]->control.shared.stop_request.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> guard(signals->lock);
  signals->finished.wait(guard, [] { return signals->searching == 0; });
}
