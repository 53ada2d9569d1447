// SPDX-License-Identifier: GPL-3.0-or-later
// The whole engine set up inside a test program, as start-up and the first
// "isready" do it, without the book.
#pragma once

namespace kelm_test {

// Builds the tables, loads the option defaults with "OwnBook" off and runs the
// one-time initialisation with "Threads" at `thread_count`. Standard input becomes
// a pipe whose write end stays open, so a search polling it never meets the end of
// input; returns that write end, through which a test may send the GUI's lines.
// -1 when the pipe cannot be made. Several suites of one test program may call it: the
// engine is set up once, and later calls with the same thread count only load the
// option defaults again (with "OwnBook" off) and return the same write end; another
// thread count gives -1.
int in_process_engine_start(int thread_count);

}  // namespace kelm_test
