// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <time.h>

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
