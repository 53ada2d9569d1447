#include "shell/time_control.h"

#include <poll.h>
#include <time.h>

#include <cstdio>

namespace {

double clock_seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Whether the C library already holds unread characters of standard input, which
// poll() on the descriptor cannot see.
bool stdin_buffer_holds_input() {
#if defined(__GLIBC__)
  return stdin->_IO_read_ptr < stdin->_IO_read_end;
#else
  return false;
#endif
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

bool input_available() {
  if (stdin_buffer_holds_input()) return true;
  pollfd request{};
  request.fd = 0;
  request.events = POLLIN;
  const int ready = poll(&request, 1, 0);
  // A failed poll, a hang-up or an error all count as ready: the read that follows
  // meets the end of input or the error, and the dispatcher handles both.
  if (ready < 0) return true;
  return ready > 0 && request.revents != 0;
}
