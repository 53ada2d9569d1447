// Clocks, time limits and input polling while a search runs.
#pragma once

#include <cstdint>

struct search_progress;
struct thread_context;

// Real time in seconds from a monotonic millisecond clock.
double clock_real_seconds();
// Processor time of the process in seconds.
double clock_cpu_seconds();

// Marks the timer as running and records the current real and processor times.
void search_timer_start(search_progress& progress);

// Nodes per second, 0 during the first second (too short to tell).
double search_speed(int64_t nodes, double elapsed);

// Recomputes the thread's elapsed time, speed and processor load.
void search_figures_update(thread_context& context);

// The periodic check, every poll_interval nodes of a thread: progress lines, pending
// input, depth and time limits. Either returns or abandons the search by jumping
// back to the thread's abort point.
void search_poll(thread_context& context);

// Whether a whole command line can be read from standard input without waiting; a
// closed input counts as ready so that the next read meets the end of input. Takes
// in the bytes that are waiting, but never blocks.
bool input_available();
