// SPDX-License-Identifier: GPL-3.0-or-later
// A finished game as PGN text, moves in standard algebraic notation.
#pragma once

#include <string>

#include "match/game.h"
#include "match/match_config.h"

std::string game_pgn(const match_config& config, const game_record& game);
// "1-0", "0-1" or "1/2-1/2".
const char* result_text(int result);
