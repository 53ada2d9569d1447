// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's two clocks, read by the search timer, the time budget and the bench.
#pragma once

// Real time in seconds from a monotonic millisecond clock.
double clock_real_seconds();
// Processor time of the process in seconds.
double clock_cpu_seconds();
