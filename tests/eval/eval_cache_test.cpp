// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation cache: a score read from it is the score a fresh evaluation gives, whatever
// window stored the entry and whatever window reads it, and a changed setting is never
// answered from entries computed under the old one.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_cache.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "support/paths.h"

namespace {

// Windows that take the lazy exit from above and from below, narrow ones near the score and the
// whole range, in an order where each kind of entry is read by each kind of window.
constexpr std::pair<int, int> windows[] = {{-30000, 30000}, {2000, 2001}, {-1, 1},         {-2001, -2000},
                                           {-30000, 30000}, {-700, -600}, {600, 700},      {-30000, 30000},
                                           {-30, 30},       {-2001, -2000}, {-30000, 30000}};

// Evaluates the position under every window, each time once through the cache and once after
// emptying it; the entry the fresh call stores is the one the next window reads.
bool cached_equals_fresh(const position& pos, int thread, const std::string& where) {
  for (const auto& [alpha, beta] : windows) {
    const int cached = evaluate(pos, alpha, beta, eval_test::tables(thread));
    eval_cache_invalidate();
    const int fresh = evaluate(pos, alpha, beta, eval_test::tables(thread));
    EXPECT_EQ(cached, fresh) << where << " window " << alpha << ".." << beta << " thread " << thread;
    if (cached != fresh) return false;
  }
  return true;
}

TEST(EvalCache, CachedScoresEqualFreshOnesInEveryWindow) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto fens = eval_test::perft_fens(path);
  ASSERT_GE(fens.size(), 127u);
  for (const std::string& fen : fens) {
    auto pos = eval_test::from_fen(fen);
    ASSERT_TRUE(cached_equals_fresh(*pos, 0, fen));
    move_list moves;
    movegen_legal(moves, *pos);
    for (int i = 0; i < moves.count; ++i) {
      undo_record undo;
      board_make_move(*pos, moves.moves[i], undo);
      ASSERT_TRUE(cached_equals_fresh(*pos, i & 1, fen + " after move " + std::to_string(moves.moves[i])));
      board_unmake_move(*pos, moves.moves[i], undo);
    }
  }
}

TEST(EvalCache, AChangedSettingIsNotAnsweredFromOldEntries) {
  // Unbalanced, with pieces and pawns, so that every weight below moves the score.
  auto pos = eval_test::from_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const int before = evaluate(*pos, -30000, 30000, eval_test::tables(0));
  for (const char* name : {"Piece Activity", "King Safety", "Pawn Structure"}) {
    {
      eval_test::option_override options({{name, "0"}});
      const int changed = evaluate(*pos, -30000, 30000, eval_test::tables(0));
      eval_cache_invalidate();
      EXPECT_EQ(changed, evaluate(*pos, -30000, 30000, eval_test::tables(0))) << name;
      EXPECT_NE(changed, before) << name;
    }
    EXPECT_EQ(evaluate(*pos, -30000, 30000, eval_test::tables(0)), before) << name;
  }
  {
    // The lazy exit switched off: a window that took it before now gets the whole score.
    const int lazy = evaluate(*pos, 5000, 5001, eval_test::tables(0));
    eval_test::option_override options({{"Kelm Lazy Eval", "false"}});
    EXPECT_NE(evaluate(*pos, 5000, 5001, eval_test::tables(0)), lazy);
    EXPECT_EQ(evaluate(*pos, 5000, 5001, eval_test::tables(0)), before);
  }
}

}  // namespace
