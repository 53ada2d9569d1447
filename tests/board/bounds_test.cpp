// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-size arrays never overrun: the move list, the checker record and the key history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "shell/position_command.h"

using board_test::from_fen;

namespace {

// Fifteen queens spread so that they have 241 pseudo-legal moves, well past what the generators
// may write unchecked.
const char* const crowded = "Q4Qrk/3Q2pp/1Q4Q1/4Q3/Q1Q4Q/Q4Q1Q/3Q4/KQ4Q1 w - - 0 1";

// Pseudo-legal moves of the side to move, counted square by square (no pawns in the position).
int count_piece_moves(const position& pos) {
  int n = 0, enemy = (pos.side ^ 1) + 1;
  for (int i = 0; i < 64; i++) {
    square f = square_of_index[i];
    piece p = pos.cells[f];
    if (!(p & (pos.side + 1)) || (p & mask_pawn)) continue;
    for (const int32_t* j = steps_of_piece[p]; *j; j++) {
      square t = f + *j;
      if (p & mask_slider) {
        for (; pos.cells[t] == cell_empty; t += *j) n++;
        n += (pos.cells[t] & enemy) != 0;
      } else {
        n += pos.cells[t] == cell_empty || (pos.cells[t] & enemy);
      }
    }
  }
  return n;
}

}  // namespace

TEST(Bounds, CrowdedPositionGetsAllItsMoves) {
  auto pos = from_fen(crowded);
  move_list list;
  movegen_all(list, *pos);
  EXPECT_EQ(list.count, count_piece_moves(*pos));
  EXPECT_EQ(list.count, 241);
  move_list quiets, captures;
  quiets.count = captures.count = 0;
  movegen_quiets(quiets, *pos);
  movegen_captures(captures, *pos);
  EXPECT_EQ(quiets.count + captures.count, 241);
  movegen_legal(list, *pos);
  EXPECT_GT(list.count, 0);
  EXPECT_GT(perft(*pos, 2), 0u);
}

TEST(Bounds, AppendingGeneratorsStopAtTheEndOfTheList) {
  struct generator {
    const char* name;
    void (*run)(move_list&, position&);
  } generators[] = {
      {"basic", [](move_list& l, position& p) { movegen_basic(l, p); }},
      {"quiets", [](move_list& l, position& p) { movegen_quiets(l, p); }},
      {"captures", [](move_list& l, position& p) { movegen_captures(l, p); }},
      {"castles", [](move_list& l, position& p) { movegen_castles(l, p); }},
      {"quiet checks", [](move_list& l, position& p) { movegen_quiet_checks(l, p); }},
  };
  for (const char* fen : {crowded, start_fen, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"}) {
    auto pos = from_fen(fen);
    for (const generator& g : generators) {
      for (int already : {200, 250, 255, 256}) {
        move_list list;
        for (int i = 0; i < move_list_size; i++) {
          list.moves[i] = move_null;
          list.scores[i] = 1234;
        }
        list.count = already;
        g.run(list, *pos);
        EXPECT_LE(list.count, move_list_size) << g.name << " " << fen;
        EXPECT_GE(list.count, already) << g.name << " " << fen;
        for (int i = 0; i < move_list_size; i++) ASSERT_EQ(list.scores[i], 1234) << g.name << " " << fen;
        for (int i = already; i < list.count; i++) EXPECT_TRUE(move_is_pseudo_legal(list.moves[i], *pos));
      }
    }
  }
}

TEST(Bounds, KeyHistoryOfAGameLongerThanTheHistory) {
  // 6000 plies of knight moves: the clock never resets, so the repetition window is the
  // whole game; the history keeps the part of it within reach.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"};
  std::string line = "position startpos moves";
  std::vector<std::string> game;
  for (int i = 0; i < 6000; i++) game.push_back(cycle[i % 8]);
  // Then a pawn move resets the clock and the shuffle starts again.
  game.push_back("e2e4");
  const char* black_first[] = {"g8f6", "g1f3", "f6g8", "f3g1"};
  for (int i = 0; i < 3001; i++) game.push_back(black_first[i % 4]);
  for (const std::string& m : game) line += " " + m;

  // The keys the game went through, kept apart.
  auto replay = from_fen(start_fen);
  std::vector<uint64_t> keys;
  for (const std::string& m : game) {
    keys.push_back(replay->hash);
    undo_record undo;
    board_make_move(*replay, board_test::code(*replay, m), undo);
    board_trim_history(*replay);
  }

  auto pos = std::make_unique<position>();
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  position_command_apply_to(*pos, text.data());
  EXPECT_EQ(pos->hash, replay->hash);
  // The clock may have been cut back to what the kept keys cover, but it still says that the
  // fifty-move rule applies.
  EXPECT_GE(pos->halfmove_clock, 100);
  EXPECT_LE(pos->halfmove_clock, pos->history_len);
  ASSERT_LE(pos->history_len, history_game_limit);
  for (int k = 1; k <= pos->history_len; k++)
    ASSERT_EQ(pos->history[pos->history_len - k], keys[keys.size() - k]) << k;
  // Four plies ago the same position stood on the board, two plies ago another one.
  EXPECT_EQ(pos->history[pos->history_len - 4], pos->hash);
  EXPECT_NE(pos->history[pos->history_len - 2], pos->hash);
  // The window the search compares stays inside the array after a full search line.
  EXPECT_LE(pos->history_len + 2048, history_size);
}

TEST(Bounds, RepetitionSeenAcrossTheTrim) {
  board_test::init_tables();
  // Right after a trim the last keys are still there: the position four plies back repeats.
  std::string line = "position startpos moves";
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < history_game_limit; i++) line += std::string(" ") + cycle[i % 4];
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  auto pos = std::make_unique<position>();
  position_command_apply_to(*pos, text.data());
  auto initial = from_fen(start_fen);
  EXPECT_EQ(pos->hash, initial->hash);
  ASSERT_GE(pos->history_len, 4);
  EXPECT_EQ(pos->history[pos->history_len - 4], pos->hash);
  EXPECT_LT(pos->history_len, history_game_limit);
}

TEST(Bounds, ThreeCheckersAreRefusedAtSetUp) {
  board_test::init_tables();
  position pos;
  EXPECT_EXIT(board_from_fen(pos, "4k3/8/8/8/1q6/3n4/8/r3K3 w - - 0 1"), ::testing::ExitedWithCode(1),
              "board_init_list\\(\\): illegal position");
  // Two checkers are fine.
  auto two = from_fen("4k3/8/8/8/1q6/3n4/8/4K3 w - - 0 1");
  check_set checks;
  board_checkers(*two, checks);
  EXPECT_EQ(checks.count, 2);
}
