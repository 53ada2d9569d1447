// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of process start-up, run once in this order by engine_main.
#pragma once

// Standard input and output without buffers: every protocol line leaves at once,
// and the input polling of a search sees every byte the GUI has sent.
void stdio_make_unbuffered();
// Seeds the C library's random generator (the book's weighted draw) from the clock.
void random_seed_from_clock();
// The two banner lines, with the plain print.
void banner_print();
// Static tables of board, evaluation, search and book, in dependency order.
void static_tables_build();
// Bitbases from their start-up directory "c:/egbb/" with a 16 MB cache (the engine's
// own library when that directory holds none).
void startup_bitbases_load();
