// SPDX-License-Identifier: GPL-3.0-or-later
// Legal move path counts of the positions in tests/data/perft.epd.
#include <gtest/gtest.h>

#include "board/board_fixture.h"
#include "board/perft.h"
#include "support/paths.h"

namespace {

// Checks perft against known totals: check_counts takes each position of the data file from depth
// 1 up to the caller's bound, while the start position is compared with literals and needs no
// file.
void check_counts(int max_depth) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  auto cases = board_test::read_perft_file(path);
  ASSERT_GE(cases.size(), 127u);
  for (const auto& c : cases) {
    auto pos = board_test::from_fen(c.fen);
    for (int depth = 1; depth <= max_depth; depth++) {
      // A count of 0 is skipped rather than compared, at that depth only; deeper ones still run.
      if (c.counts[depth] == 0) continue;
      EXPECT_EQ(perft(*pos, depth), c.counts[depth]) << c.fen << " depth " << depth;
    }
  }
}

}  // namespace

TEST(Perft, InitialPositionShallow) {
  auto pos = board_test::from_fen(start_fen);
  EXPECT_EQ(perft(*pos, 0), 1u);
  EXPECT_EQ(perft(*pos, 1), 20u);
  EXPECT_EQ(perft(*pos, 2), 400u);
  EXPECT_EQ(perft(*pos, 3), 8902u);
}

TEST(Perft, EveryPositionToDepthFour) { check_counts(4); }

TEST(Perft, SlowEveryPositionToDepthFive) { check_counts(5); }
