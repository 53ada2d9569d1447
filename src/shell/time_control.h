// SPDX-License-Identifier: GPL-3.0-or-later
// Time limits and input polling while a search runs: the shell's side of search_poll.
#pragma once

// Whether a whole command line can be read from standard input without waiting; a
// closed input counts as ready so that the next read meets the end of input. Takes
// in the bytes that are waiting, but never blocks.
bool input_available();
