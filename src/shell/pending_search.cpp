/*
 * Table, report and search calls return at once; parse_go ignores its line and starts no search.
 */
#include "shell/pending_search.h"

void tt_init_empty() {}
void tt_alloc() {}
void tt_free() {}
void tt_clear() {}

void search_progress_reset() {}
void report_lock_init() {}
void report_best_move() {}

void parse_go(const char*) {}

void search_stop_request_all() {}
void search_limits_end_infinite() {}
void search_exit_request_set(bool) {}
