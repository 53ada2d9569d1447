// SPDX-License-Identifier: GPL-3.0-or-later
// The UCI command loop and its line dispatcher, shared by the top level and by
// the input polling of a running search, and the shell flags that decide which
// command acts in which state.
#pragma once

// All false at process start and again when the command loop starts.
extern bool engine_initialised;       // engine_prepare_once has run
extern bool search_running;           // a search started by "go" is in progress
extern bool bestmove_hold_requested;  // "infinite"/"ponder" search awaiting "stop" or "ponderhit"
extern bool bestmove_held;            // finished search whose best move waits for "stop" or "ponderhit"

// Neither searching nor holding back a best move.
inline bool engine_idle() { return !search_running && !bestmove_held; }

// Clears the flags, resets the search records, sets the start position and
// dispatches command lines until the process ends.
[[noreturn]] void command_loop_run();

// Reads one line from standard input and carries it out; at end of input the
// process ends with status 0.
void command_dispatch_line();

// Carries out one command line (no line feed; trailing blanks and tabs are
// ignored). The line may be modified in place by the commands that parse it.
void command_execute(char* line);
