// Stand-ins for the search side until the search modules land: the
// transposition table, the search records and their reset, the report lock,
// the best-move report, the go command, and the flags the shell raises in a
// running search. The search developers replace this pair.
#pragma once

// The empty table object, without memory (start-up).
void tt_init_empty();
// Allocates the table at the size "Hash" gives, then clears it.
void tt_alloc();
// Releases the table's memory.
void tt_free();
// Generation 0, age table rebuilt, statistics and all entries cleared.
void tt_clear();

// Resets the limits and every thread's search records.
void search_progress_reset();
// Creates the lock that serialises the search reports.
void report_lock_init();
// Prints the final statistics and the "bestmove" line.
void report_best_move();

// "go ..." on the whole line; returns when the search is over.
void parse_go(const char* line);

// "stop" during a search: raises stop_request of every search thread.
void search_stop_request_all();
// "ponderhit": clears the infinite flag of the search limits.
void search_limits_end_infinite();
// Sets or clears exit_requested of the search limits.
void search_exit_request_set(bool requested);
