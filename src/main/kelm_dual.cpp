// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_dual: the engine with two search threads sharing one transposition table.
#include "shell/engine.h"

int main() { return engine_main(2); }
