// SPDX-License-Identifier: GPL-3.0-or-later
// A whole match: games in parallel, progress lines, PGN output and the summary.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "match/game.h"
#include "match/match_config.h"
#include "match/openings.h"

// Counts of one engine over the match, from its own point of view.
struct engine_tally {
  int games = 0, wins = 0, draws = 0, losses = 0;
  int illegal_moves = 0, malformed_moves = 0, crashes = 0, hangs = 0, time_losses = 0;
  int faults() const { return illegal_moves + malformed_moves + crashes + hangs + time_losses; }
};

struct match_summary {
  int games = 0;
  engine_tally engines[2];
  int ends[11] = {};  // games by game_end
};

// Adds a finished game to the summary.
void match_summary_add(match_summary& summary, const game_record& game);
// The closing report; its last line is machine-readable:
// "MATCH games=.. wins1=.. draws=.. wins2=.. illegal=.. malformed=.. crashes=.. hangs=.. time_losses=.. status=ok|faults"
std::string match_summary_text(const match_config& config, const match_summary& summary);

// Plays the match and prints progress and the summary to `out`; returns the exit status:
// 0 when no engine faulted, 1 when any illegal or malformed move, crash, hang or time loss happened.
int run_match(const match_config& config, const std::vector<opening>& openings, FILE* out);
