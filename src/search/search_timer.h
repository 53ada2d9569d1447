// SPDX-License-Identifier: GPL-3.0-or-later
// The search clock of each thread: started at the "go", read into the thread's
// elapsed time, speed and processor load wherever a figure is reported or a limit tested.
#pragma once

#include <cstdint>

struct search_progress;
struct thread_context;

// Marks the timer as running and records the current real and processor times.
void search_timer_start(search_progress& progress);

// Nodes per second, as soon as any time has passed; 0 before.
double search_speed(int64_t nodes, double elapsed);

// Recomputes the thread's elapsed time, speed and processor load.
void search_figures_update(thread_context& context);
