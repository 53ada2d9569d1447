// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry of both engines: start-up, then the command loop, which never returns.
#pragma once

#include "core/search_threads.h"

// Runs the start-up steps and the command loop; the process ends through
// "quit", end of input or a fatal error, so this never returns. `thread_count` is the
// program's default for "Threads": 1 in kelm, 2 in kelm_dual.
[[noreturn]] int engine_main(int thread_count);

// The one-time heavy initialisation (book, hash table, evaluation settings, search
// threads), run by the first "isready", "go " or "position " while idle.
void engine_prepare_once();
