// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the "eval" command (and of "kelm_bench eval"): the evaluation of one
// position term by term, with what each side gets in the middlegame and the endgame.
#pragma once

#include "board/position.h"
#include "eval/eval_tables.h"

// Prints the table with the protocol's line output and returns the evaluation for the side
// to move, which is what the search's evaluation returns for the position.
int eval_report_print(const position& pos, eval_tables& tables);
