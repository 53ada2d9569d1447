// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the search tests: static tables, a small transposition table,
// the evaluation's tables and the search settings from the option defaults, and
// thread 0 ready to search without ever reaching the periodic check.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "search/thread_records.h"

namespace search_test {

// Builds everything once per test program; resets thread 0 and the table each time.
void search_setup();

// Thread 0's position, set from a FEN.
position& set_position(const char* fen);

// The legal move of the position written as text ("e2e4", "e7e8q"); fails the test if none.
move find_move(const position& pos, const char* text);

// All legal moves, as text, sorted.
std::string legal_moves_text(const position& pos);

std::string move_text(move m);

}  // namespace search_test
