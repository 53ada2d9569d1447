// SPDX-License-Identifier: GPL-3.0-or-later
// The root ordering before the first iteration, and the principal variation written
// back to the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/driver.h"
#include "search/history.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/options.h"
#include "shell/position_command.h"
#include "shell/startup.h"

namespace {

// Orders the root moves of one position at a time and checks the resulting sequence. A test calls
// set_up() first to fill pos_ and list_, may then plant a table move or killer found with find(),
// and calls ordered(), which sorts list_ in place and returns it as text.
class RootOrdering : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp(), which already needs the context that
  // thread_records_make(1) provides.
  static void SetUpTestSuite() {
    options_load_defaults();
    static_tables_build();
    thread_records_make(1);
  }
  // The table and the thread context outlive a test, so moves planted by one could otherwise
  // change the order another expects.
  void SetUp() override {
    tt_alloc_megabytes(tt_table, 4);
    history_reset(*thread_contexts[0]);
  }

  // The position of a "position ..." line with its legal moves.
  void set_up(const std::string& line) {
    // The parser takes a mutable char pointer, hence the copy of the const line.
    std::string text = line;
    position_command_apply_to(pos_, text.data());
    movegen_legal(list_, pos_);
  }

  std::vector<std::string> ordered() {
    search_prepare(list_, pos_, *thread_contexts[0]);
    std::vector<std::string> texts;
    for (int i = 0; i < list_.count; ++i) {
      char text[8];
      move_to_text(list_.moves[i], text, sizeof text);
      texts.emplace_back(text);
    }
    return texts;
  }

  move find(const std::string& text) {
    for (int i = 0; i < list_.count; ++i) {
      char buffer[8];
      move_to_text(list_.moves[i], buffer, sizeof buffer);
      if (text == buffer) return list_.moves[i];
    }
    // Doesn't stop the test: it is marked failed and carries on with move_none.
    ADD_FAILURE() << "no move " << text;
    return move_none;
  }

  static position pos_;
  move_list list_{};
};

position RootOrdering::pos_;

TEST_F(RootOrdering, WithoutAnyKnowledgeMovesComeInMoveCodeOrder) {
  set_up("position startpos");
  const std::vector<std::string> moves = ordered();
  ASSERT_EQ(moves.size(), 20u);
  // Sorted by origin square, then destination: b1 and g1 come before the a2 pawn, and a3 before
  // c3.
  const std::vector<std::string> first = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3"};
  EXPECT_EQ(std::vector<std::string>(moves.begin(), moves.begin() + 7), first);
  EXPECT_EQ(moves.back(), "h2h4");
}

TEST_F(RootOrdering, TableMoveThenGoodCapturesThenKillersThenQuietMoves) {
  set_up("position startpos moves e2e4 d7d5 g1f3 c8g4");
  tt_store_move(pos_.hash, find("h2h3"), 0);
  thread_contexts[0]->killers[0][0] = find("b1c3");
  const std::vector<std::string> moves = ordered();
  ASSERT_GE(moves.size(), 5u);
  EXPECT_EQ(moves[0], "h2h3");
  EXPECT_EQ(moves[1], "e4d5");  // pawn takes pawn: a capture that does not lose
  EXPECT_EQ(moves[2], "b1c3");  // the killer of the root
  EXPECT_EQ(moves[3], "b1a3");  // then back to move-code order
}

TEST_F(RootOrdering, LosingCaptureComesLast) {
  // In plain move-code order d1d5 would precede the king's moves, so only its loss of a queen for
  // a pawn guarded from c6 puts it last.
  set_up("position fen 4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
  const std::vector<std::string> moves = ordered();
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), "d1d5");  // the queen takes a defended pawn
  EXPECT_EQ(moves.front(), "d1a1");
}

TEST_F(RootOrdering, PrincipalVariationIsStoredMoveByMoveAndThePositionRestored) {
  set_up("position startpos");
  const uint64_t root_key = pos_.hash;
  const move e2e4 = find("e2e4");
  // find() knows only the root's moves, so e2e4 is played here to generate Black's replies.
  undo_record undo;
  board_make_move(pos_, e2e4, undo);
  move_list replies;
  movegen_legal(replies, pos_);
  move e7e5 = move_none;
  for (int i = 0; i < replies.count; ++i) {
    char text[8];
    move_to_text(replies.moves[i], text, sizeof text);
    if (std::string(text) == "e7e5") e7e5 = replies.moves[i];
  }
  // Must be read before the unmake, while e2e4 is still on the board.
  const uint64_t reply_key = pos_.hash;
  board_unmake_move(pos_, e2e4, undo);

  const uint16_t pv[] = {e2e4, e7e5, move_null, e2e4, 0};
  pv_to_tt(pv, pos_, *thread_contexts[0]);
  EXPECT_EQ(pos_.hash, root_key);
  tt_probe_result hit{};
  ASSERT_TRUE(tt_probe(root_key, hit));
  EXPECT_EQ(hit.best, e2e4);
  ASSERT_TRUE(tt_probe(reply_key, hit));
  EXPECT_EQ(hit.best, e7e5);
}

}  // namespace
