/*
 * Both calls return at once, so no thread is created or resumed.
 */
#include "shell/pending_dual.h"

void second_thread_create() {}
void second_thread_start() {}
