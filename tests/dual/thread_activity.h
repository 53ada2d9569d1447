// What the operating system shows of a running engine's threads: the processor time
// of the whole process and of its second search thread, so that a test can see which
// thread is searching and which is asleep.
#pragma once

#include <sys/types.h>

namespace dual_test {

// The engine program (kelm or kelm_dual) that this test process started and that is
// still alive; -1 when there is none. Tests run one engine at a time.
pid_t engine_child_pid();

// Processor time in clock ticks (user + system), -1 when it cannot be read: of the
// whole process, and of its thread named "kelm search 1".
long process_ticks(pid_t pid);
long second_thread_ticks(pid_t pid);

}  // namespace dual_test
