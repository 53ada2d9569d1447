// SPDX-License-Identifier: GPL-3.0-or-later
// What the search tells the GUI: principal variations, the current root move and
// the final best move.
#pragma once

struct thread_context;

// Empties the ten report rows before a search.
void report_rows_clear();

// Records the thread's current line in the report rows and prints them.
void report_line(thread_context& context);

// Prints the root move being searched (thread 0, after the first second).
void report_currmove(thread_context& context);

// Prints the final statistics and "bestmove".
void report_best_move();
