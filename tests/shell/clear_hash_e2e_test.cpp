// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the "Clear Hash" button empties what the engine has learnt, so the same
// search afterwards costs what it cost a fresh engine.
#include <gtest/gtest.h>

#include <string>

#include "support/search_session.h"

namespace {

using kelm_test::engine_under_test;

long long nodes_of(engine_under_test& engine) {
  engine.position("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  return kelm_test::info_field(kelm_test::final_statistics(engine.go("go depth 7")), "nodes").value_or(-1);
}

TEST(ClearHash, SameSearchAfterClearHashCostsWhatItCostAFreshEngine) {
  engine_under_test fresh;
  const long long first = nodes_of(fresh);
  ASSERT_GT(first, 0);

  engine_under_test engine;
  ASSERT_EQ(nodes_of(engine), first);
  // The table remembers the first search: the second one is cheaper.
  EXPECT_LT(nodes_of(engine), first);
  engine.send("setoption name Clear Hash");
  EXPECT_EQ(nodes_of(engine), first);
  // A GUI that sends the button with a value presses it the same way.
  nodes_of(engine);
  engine.send("setoption name clear hash value");
  EXPECT_EQ(nodes_of(engine), first);
}

}  // namespace
