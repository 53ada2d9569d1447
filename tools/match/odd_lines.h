// SPDX-License-Identifier: GPL-3.0-or-later
// Lines a GUI may send at odd times, sent to an engine between its moves, with every
// reply checked: "readyok" for each "isready", nothing for a "stop" or "ponderhit"
// while it is idle, and exactly one legal "bestmove" for each "go".
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "match/game.h"
#include "match/match_config.h"
#include "match/uci_engine.h"

struct odd_result {
  bool fault = false;
  game_end end = game_end::hang;  // the kind of fault: crash, hang, malformed or illegal move
  std::string exchange;           // what was sent, for the report
  std::string detail;             // what went wrong
};

// The setoption name/value pairs to choose from: values inside the announced ranges,
// with `out_of_range` also values outside them, then the configuration's own.
std::vector<std::pair<std::string, std::string>> odd_setoption_values(const match_config& config);

// One odd exchange with an idle engine. `position_line` and `pos` are the game's current
// position, on which a "go ponder" or "go infinite" searches.
odd_result odd_exchange(uci_engine& engine, const match_config& config, const std::string& position_line,
                        const position& pos, std::mt19937_64& random);

// Exchanges finished so far in this process, over all games.
long odd_exchanges_checked();
