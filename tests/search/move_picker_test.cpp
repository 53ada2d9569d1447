// SPDX-License-Identifier: GPL-3.0-or-later
// The staged picker: stage order, every legal move exactly once, bad table moves
// skipped, evasions in scoring order; and the killer and history updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <vector>

#include "board/attacks.h"
#include "search/history.h"
#include "search/move_picker.h"
#include "search/move_sort.h"
#include "search_fixture.h"
#include "support/paths.h"

using namespace search_test;

namespace {

// Runs a picker to the end and returns its moves as text, in order. With deferred
// legality, a quiet move handed out unchecked is kept only if it keeps the king safe.
std::vector<std::string> pick_all(position& pos, int height, move tt_move, bool defer = false) {
  // The checkers are worked out from the position as it stands and handed to picker_init, so pos
  // must not change until the loop has ended.
  check_set checks;
  board_checkers(pos, checks);
  move_picker picker;
  picker_init(picker, pos, checks, 5, height, tt_move, *thread_contexts[0]);
  picker.defer_quiet_legality = defer;
  std::vector<std::string> moves;
  // Move code 0 ends the run. It can stand for "no more moves" because it would mean a move from a
  // square to itself.
  for (move m; (m = picker_next(picker, *thread_contexts[0])) != 0;) {
    // Only a quiet move that has a history slot may come out with this flag up; a tactical move
    // that does fails the test here.
    if (picker.last_unchecked) {
      EXPECT_FALSE(move_is_tactical(pos, m)) << move_text(m);
      EXPECT_GE(picker.history_slot, 0) << move_text(m);
      // The flag is lowered by hand before the next call, so that it speaks for one move only.
      // Unsafe moves are then dropped, which lets a deferred run be compared with an ordinary one.
      picker.last_unchecked = false;
      if (!move_keeps_king_safe(m, pos)) continue;
    }
    moves.push_back(move_text(m));
  }
  return moves;
}

// Sorting takes the picking order out of a comparison but keeps duplicates: a move handed out
// twice appears twice in the text and no longer matches the list of legal moves.
std::string sorted_text(std::vector<std::string> moves) {
  std::sort(moves.begin(), moves.end());
  std::string all;
  for (const std::string& m : moves) all += m + " ";
  return all;
}

class MovePicker : public ::testing::Test {
 protected:
  void SetUp() override { search_setup(); }
};

// White: pawn and knight win the rook on d5, the queen would lose herself on d5 and
// the knight on b5 (both squares guarded by the c6 pawn).
constexpr char stage_fen[] = "6k1/8/2p5/1p1r4/4P3/2N5/P7/3Q2K1 w - - 0 1";

// The expected order is table move, winning captures with the cheaper capturer first, both
// killers, quiet moves by falling history score (500 before 300), and losing captures last. The
// killers are stored at height 3 because pick_all is called with that height.
TEST_F(MovePicker, StagesComeInOrder) {
  position& pos = set_position(stage_fen);
  thread_context& context = *thread_contexts[0];
  context.killers[3][0] = find_move(pos, "a2a3");
  context.killers[3][1] = find_move(pos, "g1h1");
  context.history_score[history_index(pos, find_move(pos, "c3b1"))] = 500;
  context.history_score[history_index(pos, find_move(pos, "d1d2"))] = 300;

  const std::vector<std::string> moves = pick_all(pos, 3, find_move(pos, "a2a4"));
  // Seven moves from the front and two from the back are compared below, so with at least nine the
  // ranges stay inside the vector and do not overlap.
  ASSERT_GE(moves.size(), 9u);
  const std::vector<std::string> head(moves.begin(), moves.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"a2a4", "e4d5", "c3d5", "a2a3", "g1h1", "c3b1", "d1d2"}));
  const std::vector<std::string> tail(moves.end() - 2, moves.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"d1d5", "c3b5"}));
  // The quiet moves between head and tail have no fixed order here, so this comparison only checks
  // that they are all present, once each.
  EXPECT_EQ(sorted_text(moves), legal_moves_text(pos));
}

TEST_F(MovePicker, QuietMovesCarryTheirCutoffRatio) {
  position& pos = set_position(stage_fen);
  thread_context& context = *thread_contexts[0];
  const move quiet = find_move(pos, "d1d3");
  context.history_hits[history_index(pos, quiet)] = 3;
  context.history_tries[history_index(pos, quiet)] = 4;
  check_set checks;
  board_checkers(pos, checks);
  move_picker picker;
  picker_init(picker, pos, checks, 5, 0, 0, *thread_contexts[0]);
  bool seen = false;
  for (move m; (m = picker_next(picker, *thread_contexts[0])) != 0;) {
    // Every other move counts as 16384: tactical ones, and quiet ones whose hits and tries are both 1.
    const int value = m == quiet ? 3 * 16384 / 4 : 16384;
    seen |= m == quiet;
    // The two checks pin the value from both sides. For d1d3 with 3 hits in 4 tries it is 12288:
    // not below 12288, but below 12289.
    EXPECT_FALSE(picker_history_below(picker, *thread_contexts[0], value)) << move_text(m);
    EXPECT_TRUE(picker_history_below(picker, *thread_contexts[0], value + 1)) << move_text(m);
  }
  // Without this the test would also pass if the picker never handed out d1d3.
  EXPECT_TRUE(seen);
}

// The pinned bishop's quiet moves come out unchecked only when the caller asked.
TEST_F(MovePicker, DeferredLegalityHandsOutPinnedQuietMovesFlagged) {
  // The bishop on e2 stands between its king on e1 and the rook on e8, so each of its moves off
  // the file exposes the king.
  position& pos = set_position("4r1k1/8/8/8/8/8/4B3/4K2R w K - 0 1");
  check_set checks;
  board_checkers(pos, checks);
  for (bool defer : {false, true}) {
    move_picker picker;
    picker_init(picker, pos, checks, 5, 0, 0, *thread_contexts[0]);
    picker.defer_quiet_legality = defer;
    int unchecked = 0, unsafe = 0;
    for (move m; (m = picker_next(picker, *thread_contexts[0])) != 0;) {
      unchecked += picker.last_unchecked;
      // Safety is tested here for each move, whatever the flag says, so an unsafe move is counted
      // even if it came out unflagged.
      unsafe += !move_keeps_king_safe(m, pos);
      picker.last_unchecked = false;
    }
    EXPECT_EQ(unsafe, defer ? 9 : 0);  // Bd3..Ba6 and Bf3..Bh5, Bd1, Bf1
    EXPECT_EQ(unchecked > 0, defer);
  }
}

// The division-free test agrees with the ratio hits * 16384 / tries for every limit around it.
TEST_F(MovePicker, HistoryBelowMatchesTheRatio) {
  position& pos = set_position(stage_fen);
  thread_context& context = *thread_contexts[0];
  const move quiet = find_move(pos, "d1d3");
  const int slot = history_index(pos, quiet);
  check_set checks;
  board_checkers(pos, checks);
  // The pairs run from the smallest ratio to the full one. Integer division rounds down, yet the
  // comparison stays exact for whole limits: 1/3 gives 5461 (really 5461.33), which is not below
  // 5461 but is below 5462, rounded or not.
  const int ratios[][2] = {{1, 1}, {1, 3}, {2, 3}, {3, 4}, {1, 16383}, {8191, 16383}, {16383, 16383}, {7, 9}};
  for (const auto& r : ratios) {
    context.history_hits[slot] = uint16_t(r[0]);
    context.history_tries[slot] = uint16_t(r[1]);
    move_picker picker;
    picker_init(picker, pos, checks, 5, 0, 0, *thread_contexts[0]);
    move m;
    // The picker is stopped right at d1d3, because picker_history_below answers for the move
    // handed out last. If the move never comes, the loop ends on 0 and the assertion after it
    // fails.
    while ((m = picker_next(picker, *thread_contexts[0])) != 0 && m != quiet) {
    }
    ASSERT_EQ(m, quiet);
    const int value = r[0] * 16384 / r[1];
    for (int limit : {0, 1, value - 1, value, value + 1, 11469, 16384, 16385, 40000})
      EXPECT_EQ(picker_history_below(picker, *thread_contexts[0], limit), value < limit)
          << r[0] << "/" << r[1] << " " << limit;
  }
  move_picker other;
  picker_init(other, pos, checks, 5, 0, 0, *thread_contexts[0]);
  ASSERT_NE(picker_next(other, *thread_contexts[0]), 0);  // a capture: the full value 16384
  for (int limit : {16383, 16384, 16385})
    EXPECT_EQ(picker_history_below(other, *thread_contexts[0], limit), 16384 < limit);
}

TEST_F(MovePicker, BadTableMovesAndKillersAreSkipped) {
  // The bishop on e2 is pinned by the rook on e8.
  position& pos = set_position("4r1k1/8/8/8/8/8/4B3/4K2R w K - 0 1");
  thread_context& context = *thread_contexts[0];
  // make_square takes file and rank counted from 0, so (4, 1) is e2.
  const square e2 = make_square(4, 1), d3 = make_square(3, 2), b2 = make_square(1, 1), b3 = make_square(1, 2);
  const square h1 = make_square(7, 0), h7 = make_square(7, 6), h8 = make_square(7, 7);
  const move castle = find_move(pos, "e1g1");
  struct row {
    const char* name;
    move tt_move;
    move killer_1;
    move killer_2;
  };
  // In the fourth row castling is both table move and first killer and must still come out once.
  // In the last row White has only the king-side right, so castling to c1 must not appear.
  const row rows[] = {
      {"pinned man", make_move_code(e2, d3), make_move_code(e2, d3), 0},
      {"empty from-square", make_move_code(b2, b3), make_move_code(b2, b3), 0},
      {"promotion code as killer", 0, make_move_code(h7, h8, move_promote_queen), 0},
      {"killer equal to table move", castle, castle, make_move_code(h1, h8)},
      {"castle killer without the right", 0, make_move_code(make_square(4, 0), make_square(2, 0), move_castle), 0},
  };
  for (const row& r : rows) {
    context.killers[1][0] = r.killer_1;
    context.killers[1][1] = r.killer_2;
    const std::vector<std::string> moves = pick_all(pos, 1, r.tt_move);
    EXPECT_EQ(sorted_text(moves), legal_moves_text(pos)) << r.name;
  }
}

// All eight evasions are compared in exact order: table move, good capture, two killers, the quiet
// move with history 1000, the two king moves without any, and the losing queen capture at the end.
TEST_F(MovePicker, EvasionsFollowTheirScores) {
  // The rook on e4 checks; knight takes it (good), queen takes it (loses to f5xe4).
  position& pos = set_position("k7/8/8/5p2/4r2Q/2N5/8/2B1K3 w - - 0 1");
  thread_context& context = *thread_contexts[0];
  context.killers[2][0] = find_move(pos, "e1f1");
  context.killers[2][1] = find_move(pos, "e1d2");
  context.history_score[history_index(pos, find_move(pos, "c3e2"))] = 1000;
  const std::vector<std::string> moves = pick_all(pos, 2, find_move(pos, "c1e3"));
  EXPECT_EQ(moves, (std::vector<std::string>{"c1e3", "c3e4", "e1f1", "e1d2", "c3e2", "e1d1", "e1f2", "h4e4"}));
}

TEST_F(MovePicker, EveryLegalMoveOnceOnPerftPositions) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  std::ifstream in(path);
  std::string line;
  int positions = 0;
  while (std::getline(in, line) && positions < 127) {
    // The FEN is the text before the first semicolon; a line without one is taken whole.
    const std::string fen = line.substr(0, line.find(';'));
    position& pos = set_position(fen.c_str());
    move_list legal;
    movegen_legal(legal, pos);
    // Table moves and killers from another position make good garbage.
    thread_context& context = *thread_contexts[0];
    // The unsigned product wraps, and the mask keeps the twelve bits of the from and to squares,
    // with no special move code. Position 1 gives 0x9B1, which is from 38 to 49 (g5 to b7);
    // position 0 gives 0, no move.
    const move stray = move(0x0FFF & (positions * 2654435761u));
    context.killers[0][0] = legal.count > 1 ? legal.moves[legal.count - 1] : stray;
    context.killers[0][1] = stray;
    // With more than two legal moves, count / 2 is less than count - 1, so the table move and the
    // first killer are different legal moves.
    const move tt_move = legal.count > 2 ? legal.moves[legal.count / 2] : stray;
    EXPECT_EQ(sorted_text(pick_all(pos, 0, tt_move)), legal_moves_text(pos)) << fen;
    // The same stray code is now table move and second killer at once, so if it happens to be
    // legal here it must still come only once.
    EXPECT_EQ(sorted_text(pick_all(pos, 0, stray)), legal_moves_text(pos)) << fen;
    // These lists are not sorted first: deferring the legality test must leave the order unchanged
    // too.
    EXPECT_EQ(pick_all(pos, 0, tt_move, true), pick_all(pos, 0, tt_move)) << fen;
    ++positions;
  }
  // Guards against a short or empty file, with which the loop would check little or nothing.
  EXPECT_GT(positions, 100);
}

// Equal scores must keep their input order: 103 and 105 share score 7, and 100 and 102 share score
// 3. The slot after the last move must hold -32768, lower than any score in the list.
TEST_F(MovePicker, SortIsStableHighestFirst) {
  move_list list;
  const int16_t scores[] = {3, -5, 3, 7, -32000, 7, 0};
  list.count = 7;
  for (int i = 0; i < 7; ++i) {
    list.moves[i] = move(100 + i);
    list.scores[i] = scores[i];
  }
  list_sort(list);
  const move want[] = {103, 105, 100, 102, 106, 101, 104};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list.moves[i], want[i]) << i;
  EXPECT_EQ(list.scores[7], -32768);
}

// Setting the lowest-scored moves aside first gives exactly the order of the plain sort,
// sentinel included: lists with none, some or only moves at the floor, and full ones.
TEST_F(MovePicker, SortAboveTheFloorMatchesThePlainSort) {
  // A fixed seed makes each run build the same lists. The values are shifted right by 8 before use
  // because the low bits of such a generator repeat after very few steps.
  uint32_t seed = 12345;
  auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  for (int count : {0, 1, 2, 5, 37, 255, 256}) {
    for (int floor_share : {0, 1, 2, 4}) {
      move_list plain;
      plain.count = count;
      for (int i = 0; i < count; ++i) {
        // Each move gets its own number, so a swap between moves of equal score shows up.
        plain.moves[i] = move(i + 1);
        // The share is in quarters: 0 puts no move at the floor, 1 about a quarter of them, and 4
        // all of them, as a remainder of 4 is always below 4.
        const bool at_floor = floor_share != 0 && (next() >> 8) % 4 < uint32_t(floor_share);
        // Scores above the floor run from -23999 to -23960. With only 40 values the long lists are
        // full of ties, which tests stability as well.
        plain.scores[i] = int16_t(at_floor ? -24000 : -24000 + 1 + int((next() >> 8) % 40));
      }
      move_list split = plain;
      list_sort(plain);
      list_sort_above(split, -24000);
      ASSERT_EQ(split.count, count);
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(split.moves[i], plain.moves[i]) << count << " " << floor_share << " at " << i;
        EXPECT_EQ(split.scores[i], plain.scores[i]) << count << " " << floor_share << " at " << i;
      }
      if (count < 256) {
        EXPECT_EQ(split.scores[count], -32768);
      }
    }
  }
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    search_setup();
    pos = &set_position(stage_fen);
    quiet = find_move(*pos, "d1d3");
    index = history_index(*pos, quiet);
  }
  position* pos = nullptr;
  move quiet = 0;
  int index = 0;
};

// A new killer pushes the first into the second slot. Repeating the first must change nothing, or
// 0x0222 would fill both slots and 0x0111 would be lost.
TEST_F(History, KillerSlotsShiftOnANewMove) {
  killer_update(*thread_contexts[0], 4, 0x0111);
  killer_update(*thread_contexts[0], 4, 0x0222);
  killer_update(*thread_contexts[0], 4, 0x0222);  // already first: nothing moves
  EXPECT_EQ(thread_contexts[0]->killers[4][0], 0x0222);
  EXPECT_EQ(thread_contexts[0]->killers[4][1], 0x0111);
}

TEST_F(History, CreditAndDebitHalveTogetherAtTheLimit) {
  thread_context& context = *thread_contexts[0];
  struct row {
    int hits, tries;
    bool credit;
    int want_hits, want_tries;
  };
  // A credit adds one to hits and tries, a debit to tries alone. When tries reaches 16384 both are
  // halved, rounding up: 5000/16383 with a credit becomes 5001/16384 and then 2501/8192.
  const row rows[] = {
      {1, 1, true, 2, 2},          {1, 1, false, 1, 2},          {5000, 16383, true, 2501, 8192},
      {5000, 16383, false, 2500, 8192}, {16383, 16383, true, 8192, 8192}, {10, 100, false, 10, 101},
  };
  for (const row& r : rows) {
    context.history_hits[index] = uint16_t(r.hits);
    context.history_tries[index] = uint16_t(r.tries);
    if (r.credit)
      history_credit(*thread_contexts[0], *pos, quiet);
    else
      history_debit(*thread_contexts[0], *pos, quiet);
    EXPECT_EQ(context.history_hits[index], r.want_hits) << r.hits << "/" << r.tries;
    EXPECT_EQ(context.history_tries[index], r.want_tries) << r.hits << "/" << r.tries;
  }
  // Captures have no history.
  const move capture = find_move(*pos, "e4d5");
  const int capture_index = history_index(*pos, capture);
  history_credit(*thread_contexts[0], *pos, capture);
  // The count is still 1, as for a move without history; a credit would have made it 2.
  EXPECT_EQ(context.history_tries[capture_index], 1);
}

TEST_F(History, BonusHalvesTheWholeTableAtTheLimit) {
  thread_context& context = *thread_contexts[0];
  // Entry 7 stands for the rest of the table. Its odd value shows the rounding: half of 9 must
  // give 5, not 4.
  context.history_score[7] = 9;
  // Ten below the limit, so that the first bonus stops one short at 16383 and the second lands
  // exactly on 16384.
  context.history_score[index] = 16384 - 10;
  history_bonus(*thread_contexts[0], *pos, quiet, 3);  // +9: still below
  EXPECT_EQ(context.history_score[index], 16383);
  EXPECT_EQ(context.history_score[7], 9);
  history_bonus(*thread_contexts[0], *pos, quiet, 1);  // reaches 16384: everything halves, rounding up
  EXPECT_EQ(context.history_score[index], 8192);
  EXPECT_EQ(context.history_score[7], 5);
}

}  // namespace
