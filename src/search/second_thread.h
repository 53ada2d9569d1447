// The second search thread of kelm_dual: one operating-system thread, kept for the
// life of the process, that searches every root alongside the main thread and helps
// it only through the shared transposition table.
#pragma once

// Creates the second search thread, waiting for its first search (one-time
// initialisation, after the report lock exists).
void second_thread_create();

// Lets the second thread run one search of the root that search_start has built, or,
// once "quit" has set exit_requested, leave its loop. A start given while the thread
// is still on its way back to waiting is kept, never lost. Does nothing before
// second_thread_create.
void second_thread_start();

// Asks the second thread to abandon its search and waits until it has left its
// driver; afterwards the main thread may read everything it recorded. Called when
// the main thread's driver has returned; does nothing before second_thread_create.
void second_thread_stop_and_wait();
