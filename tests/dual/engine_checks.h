// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests of the search threads check of an engine's replies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/search_session.h"

namespace dual_test {

// An open middlegame that keeps every thread busy.
inline constexpr char middlegame[] =
    "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7";

// A session of kelm with "Threads" set to the test's parameter.
class engine_with_threads : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine.send("setoption name Threads value " + std::to_string(GetParam()));
    ASSERT_TRUE(engine.ready());
  }
  kelm_test::engine_under_test engine{"kelm"};
};

// The number of lines that start with `prefix`.
int count_starting(const std::vector<std::string>& lines, const std::string& prefix);

// Exactly one "bestmove", the last line, with a legal move of the position.
void expect_one_legal_answer(const std::vector<std::string>& lines, const std::string& position_line);

// Runs "go infinite" until the second search thread has used `ticks` more processor
// ticks than it had before, then "stop": one legal best move, every line checked.
void expect_second_thread_searches_until_stop(kelm_test::engine_under_test& engine, long ticks);

// Ends the session and checks that it ended cleanly (a sanitizer report would not).
void expect_clean_quit(kelm_test::engine_under_test& engine);

}  // namespace dual_test
