// The second search thread of kelm_dual: created once, it searches every position
// alongside the main thread on its own copy of the root, sharing only the table.
#pragma once

// Creates the second search thread, waiting for its first search (one-time initialisation).
void second_thread_create();
// Lets the second search thread run its next search, or see exit_requested and end.
void second_thread_start();
// Asks the second search thread to abandon its search and waits until it has.
void second_thread_stop_and_wait();
