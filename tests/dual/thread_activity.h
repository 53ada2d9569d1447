// SPDX-License-Identifier: GPL-3.0-or-later
// What the operating system shows of a running engine's threads: the processor time
// of the whole process and of each helper search thread, so that a test can see which
// thread is searching and which is asleep.
#pragma once

#include <sys/types.h>

namespace dual_test {

// The engine program (kelm or kelm_dual) that this test process started and that is
// still alive; -1 when there is none. Tests run one engine at a time.
pid_t engine_child_pid();

// Processor time in clock ticks (user + system), -1 when it cannot be read: of the
// whole process, and of its helper thread named "kelm search <thread>".
long process_ticks(pid_t pid);
long helper_ticks(pid_t pid, int thread);

}  // namespace dual_test
