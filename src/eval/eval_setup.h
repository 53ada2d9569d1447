// SPDX-License-Identifier: GPL-3.0-or-later
// Building the evaluation's tables and settings from the options.
#pragma once

// One-time initialisation: pawn and material settings, the piece-square tables and the
// evaluation settings, in that order (each search thread's caches come with its record).
void evaluation_prepare();

// After a "setoption": re-reads the pawn-structure and material weights and the exchange bonus
// (the threads' cached pawn and material entries keep their old values until the caller
// empties them).
void evaluation_weights_reread();
