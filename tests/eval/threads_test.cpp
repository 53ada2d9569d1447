// SPDX-License-Identifier: GPL-3.0-or-later
// The two search threads evaluate at the same time, each with its own material and pawn tables.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "support/paths.h"

namespace {

TEST(EvaluationThreads, TwoThreadsGetTheSameScoresAsOne) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  eval_test::option_override fresh({});
  std::vector<std::unique_ptr<position>> positions;
  for (const std::string& fen : eval_test::perft_fens(path)) {
    auto pos = eval_test::from_fen(fen);
    move_list moves;
    movegen_legal(moves, *pos);
    for (int i = 0; i < moves.count; ++i) {
      undo_record undo;
      board_make_move(*pos, moves.moves[i], undo);
      // Stores a copy, because pos itself is wound back on the next line to try the next move.
      positions.push_back(std::make_unique<position>(*pos));
      board_unmake_move(*pos, moves.moves[i], undo);
    }
  }
  std::vector<int> expected;
  for (const auto& pos : positions) expected.push_back(evaluate(*pos, -30000, 30000, eval_test::tables(0)));
  eval_test::settings_reload();  // empty tables again, so both threads fill theirs concurrently

  std::vector<int> results[2];
  auto run = [&](int thread) {
    // The first round starts on empty tables, while later rounds can meet entries stored before.
    // Each round clears the list, so the scores compared at the end are those of the last round.
    for (int round = 0; round < 3; ++round) {
      results[thread].clear();
      for (const auto& pos : positions)
        results[thread].push_back(evaluate(*pos, -30000, 30000, eval_test::tables(thread)));
    }
  };
  // The lambda captures by reference, but each thread writes only its own element of results. The
  // join has to come before the comparisons read results[1].
  std::thread second(run, 1);
  run(0);
  second.join();
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

}  // namespace
