#include "shell/pending_search.h"

void tt_init_empty() {}
void tt_alloc() {}
void tt_free() {}
void tt_clear() {}

void search_progress_reset() {}
void report_lock_init() {}


