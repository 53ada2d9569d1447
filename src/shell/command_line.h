// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line arguments of both programs: none for the protocol, "bench [depth]",
// "--help" (or "-h") and "--version".
#pragma once

// Runs the mode the arguments name, with `program` the program's name for the usage and
// `thread_count` its default for "Threads" (1 in kelm, 2 in kelm_dual). Any argument that
// names no mode starts the protocol, as no argument does. Returns the exit status of a
// mode that ends; the protocol ends the process itself.
int program_main(int argc, char** argv, const char* program, int thread_count);
