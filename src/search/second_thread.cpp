#include "search/second_thread.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "search/driver.h"
#include "search/thread_records.h"
#include "shell/search_limits.h"

namespace {

// The search recurses up to 255 plies with kilobytes of move lists per node: the
// thread gets a stack as large as the main thread usually has, whatever the default
// for new threads is (glibc gives only 2 MB under an unlimited stack rlimit).
constexpr std::size_t second_thread_stack_bytes = std::size_t{16} << 20;

// Search-thread handles by thread number; entry 0, the main thread, stays unused.
pthread_t thread_handles[max_search_threads];
// The second thread's number, whose address it receives.
int second_thread_number = 1;
bool second_thread_created = false;  // main thread only

// Start signals are counted, so that a start given while the thread has not yet gone
// back to waiting is still seen: it waits only while the count equals the one it
// last answered. The same lock orders the main thread's wait for `finished`.
struct thread_signals {
  std::mutex lock;
  std::condition_variable start;
  std::condition_variable finished;
  uint64_t start_count = 0;  // under lock
};
// Made once and never destroyed: the second thread may be waiting on it while the
// process ends, and no destructor may run under a waiter.
thread_signals* signals = nullptr;

// Waits for the next start after the one numbered `answered`; returns its number.
uint64_t start_wait(uint64_t answered) {
  std::unique_lock<std::mutex> guard(signals->lock);
  signals->start.wait(guard, [answered] { return signals->start_count != answered; });
  return signals->start_count;
}

void* second_thread_main(void* argument) {
  const int thread = *static_cast<const int*>(argument);
  thread_control& control = thread_contexts[thread].control;
  uint64_t answered = start_wait(0);
  while (!current_limits.exit_requested.load(std::memory_order_relaxed)) {
    search_thread_run(thread);
    {
      // Release: the main thread reads this thread's lines and counters after it
      // has seen the flag.
      std::lock_guard<std::mutex> guard(signals->lock);
      control.finished.store(true, std::memory_order_release);
    }
    signals->finished.notify_one();
    answered = start_wait(answered);
  }
  return nullptr;
}

}  // namespace

void second_thread_create() {
  if (second_thread_created) return;
  current_limits.exit_requested.store(false, std::memory_order_relaxed);
  if (signals == nullptr) signals = new thread_signals;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, second_thread_stack_bytes);
  const int failure = pthread_create(&thread_handles[second_thread_number], &attributes, second_thread_main,
                                     &second_thread_number);
  pthread_attr_destroy(&attributes);
  // Without the thread the program searches alone, as kelm does: start and stop stay
  // no-ops and the best move comes from the main thread, whose line is the deeper.
  if (failure != 0) return;
#if defined(__GLIBC__)
  // Named so that a debugger or the process's task list tells the two searchers apart.
  pthread_setname_np(thread_handles[second_thread_number], "kelm search 1");
#endif
  second_thread_created = true;
}

void second_thread_start() {
  if (!second_thread_created) return;
  {
    // Everything the search reads (limits, settings, root position and moves) was
    // written before this point; the lock hands it over to the second thread.
    std::lock_guard<std::mutex> guard(signals->lock);
    ++signals->start_count;
  }
  signals->start.notify_one();
}

void second_thread_stop_and_wait() {
  if (!second_thread_created) return;
  thread_control& control = thread_contexts[second_thread_number].control;
  control.stop_request.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> guard(signals->lock);
  signals->finished.wait(guard, [&control] { return control.finished.load(std::memory_order_acquire); });
}
