// SPDX-License-Identifier: GPL-3.0-or-later
// The win/draw/loss model behind "UCI_ShowWDL": shares that add up, follow the
// score, and treat mates and tabled results as certain.
#include <gtest/gtest.h>

#include "board/board_tables.h"
#include "board/position.h"
#include "core/values.h"
#include "search/wdl_model.h"

namespace {

TEST(WdlModel, SharesAddUpAndFollowTheScore) {
  for (int material : {0, 8, 20, 40, 60, 78}) {
    wdl_shares before = wdl_from_value(-value_known_threshold, material);
    EXPECT_EQ(before.win + before.draw + before.loss, 1000);
    for (int value = -value_known_threshold + 1; value <= value_known_threshold; value += 7) {
      const wdl_shares now = wdl_from_value(value, material);
      ASSERT_EQ(now.win + now.draw + now.loss, 1000) << value << " at " << material;
      ASSERT_GE(now.draw, 0) << value << " at " << material;
      ASSERT_GE(now.win, before.win) << value << " at " << material;
      ASSERT_LE(now.loss, before.loss) << value << " at " << material;
      before = now;
    }
    // The model is the same for either side: a score and its negation swap win and loss.
    for (int value : {0, 35, 120, 400}) {
      const wdl_shares up = wdl_from_value(value, material);
      const wdl_shares down = wdl_from_value(-value, material);
      EXPECT_EQ(up.win, down.loss) << value;
      EXPECT_EQ(up.draw, down.draw) << value;
    }
    const wdl_shares even = wdl_from_value(0, material);
    EXPECT_GT(even.draw, 0) << material;
  }
}

TEST(WdlModel, MatesAndTabledResultsAreCertain) {
  struct certain_case {
    int value;
    wdl_shares shares;
  };
  const certain_case cases[] = {
      {value_mate - 1, {1000, 0, 0}},       {-value_mate + 2, {0, 0, 1000}},
      {value_known_threshold + 1, {1000, 0, 0}}, {-value_known_threshold - 1, {0, 0, 1000}},
      {19500, {1000, 0, 0}},                {-28990, {0, 0, 1000}},
  };
  for (const certain_case& c : cases) {
    for (int material : {0, 30, 78}) {
      const wdl_shares s = wdl_from_value(c.value, material);
      EXPECT_EQ(s.win, c.shares.win) << c.value;
      EXPECT_EQ(s.draw, c.shares.draw) << c.value;
      EXPECT_EQ(s.loss, c.shares.loss) << c.value;
    }
  }
}

TEST(WdlModel, MaterialCountsBothSidesWithoutKings) {
  board_tables_init();
  struct material_case {
    const char* fen;
    int material;
  };
  const material_case cases[] = {
      {start_fen, 78},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      {"4k3/pp6/8/8/8/8/6P1/R3K2B w - - 0 1", 11},
      // Promoted queens go past the initial material; the model reads at most 78.
      {"k7/qqqq4/8/8/8/8/PP2QQQQ/R3K3 w - - 0 1", 78},
  };
  for (const material_case& c : cases) {
    position pos;
    board_from_fen(pos, c.fen);
    EXPECT_EQ(wdl_material(pos), c.material) << c.fen;
  }
}

}  // namespace
