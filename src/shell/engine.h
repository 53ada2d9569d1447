// Program entry of both engines: start-up, then the command loop, which never returns.
#pragma once

#include "core/search_threads.h"

// Runs the start-up steps and the command loop; the process ends through
// "quit", end of input or a fatal error, so this never returns.
[[noreturn]] int engine_main(int thread_count);

// The one-time heavy initialisation (book, hash table, evaluation tables, report
// lock, second thread), run by the first "isready", "go " or "position " while idle.
void engine_prepare_once();
