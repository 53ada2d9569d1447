#include "search/second_thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "search/driver.h"
#include "search/thread_records.h"
#include "shell/search_limits.h"

namespace {

constexpr int second_thread_number = 1;

// The start signal is a counter rather than a flag, so that a start given while the
// thread is still finishing its previous search is never lost. Allocated once and
// never released: the thread may still wait on them while the process ends.
struct start_gate {
  std::mutex lock;
  std::condition_variable signal;
  uint64_t starts = 0;
};
start_gate* gate = nullptr;

void start_wait(uint64_t& seen) {
  std::unique_lock<std::mutex> hold(gate->lock);
  gate->signal.wait(hold, [&seen] { return gate->starts != seen; });
  seen = gate->starts;
}

void second_thread_main(const int* argument) {
  const int thread = *argument;
  uint64_t seen = 0;
  for (;;) {
    start_wait(seen);
    if (current_limits.exit_requested.load(std::memory_order_relaxed)) return;
    search_thread_run(thread);
    // Release: the main thread reads this thread's lines and counters once it sees the flag.
    thread_contexts[thread].control.finished.store(true, std::memory_order_release);
  }
}

}  // namespace

void second_thread_create() {
  static const int argument = second_thread_number;
  current_limits.exit_requested.store(false, std::memory_order_relaxed);
  gate = new start_gate;
  // Detached: the process ends through _Exit and never joins it.
  std::thread(second_thread_main, &argument).detach();
}

void second_thread_start() {
  if (gate == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(gate->lock);
    ++gate->starts;
  }
  gate->signal.notify_one();
}

void second_thread_stop_and_wait() {
  thread_control& control = thread_contexts[second_thread_number].control;
  control.stop_request.store(true, std::memory_order_relaxed);
  while (!control.finished.load(std::memory_order_acquire)) std::this_thread::yield();
}
