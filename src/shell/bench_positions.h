// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed positions of "kelm bench" and "kelm_bench bench": the search's signature runs over them.
#pragma once

struct bench_position {
  const char* fen;
  const char* theme;
};

extern const bench_position bench_positions[];
extern const int bench_position_count;
