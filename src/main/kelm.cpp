// SPDX-License-Identifier: GPL-3.0-or-later
// kelm: the engine with one search thread (shell/command_line.h for its arguments).
#include "shell/command_line.h"

int main(int argc, char** argv) { return program_main(argc, argv, "kelm", 1); }
