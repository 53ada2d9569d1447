// SPDX-License-Identifier: GPL-3.0-or-later
// The search's one call back into the shell. The shell owns the poll because it reads
// input and the clock and may answer commands while the search runs; the main and
// quiescence searches only count nodes down to it.
#pragma once

struct thread_context;

// The periodic check, every poll_interval nodes of a thread: progress lines, pending
// input, depth and time limits. Either returns or abandons the search by jumping
// back to the thread's abort point.
void search_poll(thread_context& context);
