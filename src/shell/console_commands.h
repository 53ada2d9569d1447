// SPDX-License-Identifier: GPL-3.0-or-later
// The commands for a user at the terminal, beyond the protocol: "d" (the board), "eval"
// (the evaluation term by term) and "help". They are not announced to a GUI and, like
// "position", are ignored while a search runs or holds back its best move.
#pragma once

// Carries out the line when it is one of these commands (a whole-line test); false for
// any other line.
bool console_command_execute(const char* line);
