// SPDX-License-Identifier: GPL-3.0-or-later
// What the operating system shows of a running engine's threads: their processor time
// and whether they wait. A loaded machine can slow a busy thread but cannot make a
// waiting one use the processor, so the tests look at these, not at timings.
#pragma once

#include <sys/types.h>

#include <string>

namespace kelm_test {

// The engine program (kelm or kelm_dual) that this test process started and that is
// still alive; -1 when there is none. Tests run one engine at a time.
pid_t engine_child_pid();

// Processor time in clock ticks (user + system), -1 when it cannot be read: of the
// whole process, of its helper thread named "kelm search <thread>", and of the engine's
// own threads (the main thread and every helper; not a sanitizer's threads).
long process_ticks(pid_t pid);
long helper_ticks(pid_t pid, int thread);
long engine_thread_ticks(pid_t pid);
// The processor time of the whole process in seconds; negative when it cannot be read.
double process_seconds(pid_t pid);

// The number of the engine's own threads: the main thread and the helpers.
int engine_thread_count(pid_t pid);

// The processor time the engine this test started uses from the meter's making on,
// in seconds. How soon an answer comes depends on the machine's load; how long the
// engine searches before it, in processor time, does not: the tests bound that.
class processor_meter {
 public:
  processor_meter();
  double seconds() const;

 private:
  pid_t pid_;
  double start_;
};

// Whether the main thread and every helper are asleep (state S: reading input, waiting
// for a search). A searching thread is running or ready to run (state R).
bool engine_threads_wait(pid_t pid);

// Waits, up to the reply limit, until engine_threads_wait holds; then checks that the
// engine's threads use no processor time over half a second from then: a thread that
// searches on, or wakes again and again, would. Empty when so, else what is wrong.
std::string idle_fault(pid_t pid);

}  // namespace kelm_test
