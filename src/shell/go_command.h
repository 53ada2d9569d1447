// The "go" command: limits and time budget from the GUI's arguments, the book,
// the root move list, the search, and the best move sent or held.
#pragma once

// Handles one whole "go ..." line; returns when the search is over.
void parse_go(const char* line);

// Fills the multipv count, tries the book, builds the root list, starts a new table
// generation and runs the driver on thread 0.
void search_start();
