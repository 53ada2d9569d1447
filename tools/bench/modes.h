// SPDX-License-Identifier: GPL-3.0-or-later
// The modes of kelm_bench; each gets the arguments after its name.
#pragma once

int bench_perft_main(int argc, char** argv);
int bench_divide_main(int argc, char** argv);
int bench_eval_main(int argc, char** argv);
int bench_search_main(int argc, char** argv);
