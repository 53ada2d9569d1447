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

// The go command and the best-move report are real.
#include "search/report.h"
#include "shell/go_command.h"
