/*
 * Both book calls return at once, opening no file.
 */
#include "shell/pending_book.h"

void book_state_reset() {}
void book_reopen() {}
