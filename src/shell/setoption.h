// SPDX-License-Identifier: GPL-3.0-or-later
// The "setoption" command: parsing the name and value, storing them, and the
// updates of the book, hash table, bitbases and evaluation weights it causes.
#pragma once

// Finds the name and the value in a "setoption" line. The name is the text
// after the first "name " up to the blank before the first "value ", the value
// everything after that "value ", blanks included. Cuts the line at the end of
// the name. False (line unchanged) when either word is missing or the value
// does not come after the name.
bool setoption_parse(char* line, const char** name, const char** value);

// Parses and stores one "setoption" line; presses a button ("Clear Hash" empties the
// hash table and the evaluation caches), reloads the bitbases when their path, cache
// size or "SyzygyPath" is set, and resizes the hash table when "Hash" is set after the
// one-time initialisation. "MultiPV" is kept within 1..10, the number of lines
// the search can report.
void setoption_apply(char* line);

// The updates every accepted "setoption" line is followed by, whatever it held:
// evaluation weights, book reopening, piece-square tables, evaluation settings.
void setoption_follow_up();

// A "setoption" line accepted while the engine is idle: apply, then follow up.
void setoption_command(char* line);
