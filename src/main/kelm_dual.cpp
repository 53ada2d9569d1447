// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_dual: the engine with two search threads sharing one transposition table
// (shell/command_line.h for its arguments).
#include "shell/command_line.h"

int main(int argc, char** argv) { return program_main(argc, argv, "kelm_dual", 2); }
