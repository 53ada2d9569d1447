// Stand-ins for the second search thread of kelm_dual until it lands.
// Its developer replaces this pair.
#pragma once

// Creates the second search thread, suspended (one-time initialisation).
void second_thread_create();
// Resumes the second search thread: for a search, or to let it see exit_requested.
void second_thread_start();
