// SPDX-License-Identifier: GPL-3.0-or-later
// The option values as every module reads them: by name, typed, at the moment of asking.
// The shell owns the registry behind them (announcement, "setoption", defaults) and
// defines these readers; the evaluation, the search and the book only call them.
#pragma once

const char* option_read_string(const char* name);
int option_read_int(const char* name);
// A spin option held to the range its row announces ("min .. max .."), whatever
// text the GUI stored: every consumer of a spin reads it this way.
int option_read_spin(const char* name);
bool option_read_bool(const char* name);
