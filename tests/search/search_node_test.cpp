// SPDX-License-Identifier: GPL-3.0-or-later
// The main search called directly: mates, mate and stalemate scores, draw rules,
// and the quiescence search's stand pat, checks floor and stalemate shortcut.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "board/evasions.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "search/quiesce.h"
#include "search/search_limits.h"
#include "search/search_node.h"
#include "search/tt.h"
#include "search_fixture.h"
#include "support/paths.h"

using namespace search_test;

namespace {

class SearchNode : public ::testing::Test {
 protected:
  void SetUp() override { search_setup(); }

  // The search from the root at a fixed depth, as a principal-variation node.
  static int search(position& pos, int depth) {
    return search_node(pos, -30000, 30000, depth, 0, pv, node_pv, false, *thread_contexts[0]);
  }
  // Plays the variation and reports whether it ends in checkmate after `plies` moves.
  static bool pv_mates_in(position& pos, int plies) {
    undo_record undo[pv_capacity];
    int played = 0;
    for (; played < plies && pv[played] != 0; ++played) board_make_move(pos, pv[played], undo[played]);
    const bool mated = played == plies && board_checkmated(pos);
    while (played > 0) {
      --played;
      board_unmake_move(pos, pv[played], undo[played]);
    }
    return mated;
  }
  static uint16_t pv[pv_capacity];
};
uint16_t SearchNode::pv[pv_capacity];

TEST_F(SearchNode, FindsShortMates) {
  struct row {
    const char* name;
    const char* fen;
    int depth;
    int value;
  };
  const row rows[] = {
      {"back-rank mate in 1", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 30000 - 1},
      {"rook mate in 2 after a king move", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 4, 30000 - 3},
      {"the same for black", "1r6/8/8/8/8/2k5/8/K7 b - - 0 1", 4, 30000 - 3},
      {"mated in 1 whatever the move", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 3, -(30000 - 2)},
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    EXPECT_EQ(search(pos, r.depth), r.value) << r.name;
    if (r.value > 0) {
      EXPECT_TRUE(pv_mates_in(pos, 30000 - r.value)) << r.name;
    }
  }
}

TEST_F(SearchNode, MateAndStalemateScoresAreNotStored) {
  struct row {
    const char* fen;
    int value_at_height_3;
  };
  const row rows[] = {
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 3 - 30000},  // checkmated
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0},           // stalemated
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    EXPECT_EQ(search_node(pos, -30000, 30000, 2, 3, pv, node_pv, false, *thread_contexts[0]), r.value_at_height_3)
        << r.fen;
    tt_probe_result hit;
    EXPECT_FALSE(tt_probe(pos.hash, hit)) << r.fen;
  }
}

TEST_F(SearchNode, ShallowMateBoundCutsOffOnlyInZeroWindows) {
  position& pos = set_position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const move planted = find_move(pos, "a2a3");
  const int height = 2;
  tt_store(pos.hash, planted, 1, bound_lower, tt_value_to_table(30000 - 9, height), 0);
  const int64_t before = thread_contexts[0]->progress.nodes;
  EXPECT_EQ(search_node(pos, 99, 100, 5, height, pv, node_cut, false, *thread_contexts[0]), 30000 - 9);
  EXPECT_EQ(thread_contexts[0]->progress.nodes - before, 1);  // no move was searched

  // An open window searches; the planted move is tried first and the mate claim is ignored.
  const int value = search_node(pos, -30000, 30000, 3, height, pv, node_pv, false, *thread_contexts[0]);
  EXPECT_LT(value, 3000);
  EXPECT_GT(thread_contexts[0]->progress.nodes - before, 100);
  // An exact entry deep enough is not used in a principal-variation node either.
  tt_store(pos.hash, planted, 20, bound_exact, 777, 0);
  EXPECT_NE(search_node(pos, -30000, 30000, 2, height, pv, node_pv, false, *thread_contexts[0]), 777);
  EXPECT_EQ(search_node(pos, -30000, 30000, 2, height, pv, node_all, false, *thread_contexts[0]), 777);
}

TEST_F(SearchNode, NullMoveFailHighStoresALowerBoundWithoutMove) {
  // White is a queen up: passing the move still leaves it far above beta.
  position& pos = set_position("4k3/pppp4/8/8/8/8/PPPP4/QQ2K3 w - - 0 1");
  const int value = search_node(pos, -501, -500, 4, 2, pv, node_cut, false, *thread_contexts[0]);
  EXPECT_GE(value, -500);
  EXPECT_LE(value, 29744);
  tt_probe_result hit;
  ASSERT_TRUE(tt_probe(pos.hash, hit));
  EXPECT_EQ(hit.best, 0);
  EXPECT_EQ(hit.bound, bound_lower);
  EXPECT_EQ(hit.depth, 4);
  EXPECT_EQ(tt_value_from_table(hit.value, 2), value);
}

TEST_F(SearchNode, FiftyMoveRuleGivesWayToMate) {
  struct row {
    const char* fen;
    int value;
  };
  const row rows[] = {
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 100 80", 1 - 30000},  // mated on the hundredth ply
      {"k7/1Q6/1K6/8/8/8/8/8 b - - 101 80", 0},
      {"k7/8/1K6/8/8/8/8/7R b - - 100 80", 0},  // about to be mated, but drawn now
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    EXPECT_EQ(search_node(pos, -30000, 30000, 3, 1, pv, node_pv, false, *thread_contexts[0]), r.value) << r.fen;
  }
}

TEST_F(SearchNode, RepetitionIsADrawWhateverTheMaterial) {
  position& pos = set_position("kn6/8/8/8/8/8/7Q/K7 w - - 0 1");
  const char* moves[] = {"h2h3", "b8c6", "h3h2", "c6b8"};
  undo_record undo[4];
  for (int i = 0; i < 4; ++i) board_make_move(pos, find_move(pos, moves[i]), undo[i]);
  EXPECT_TRUE(draw_by_rule(pos));
  EXPECT_EQ(search_node(pos, -30000, 30000, 3, 4, pv, node_cut, false, *thread_contexts[0]), 0);
  EXPECT_EQ(quiesce(pos, -30000, 30000, 0, 4, pv, *thread_contexts[0]), 0);
}

TEST_F(SearchNode, ChecksAreExtendedUnlessTheyLoseMaterial) {
  struct row {
    const char* name;
    const char* fen;
    const char* m;
    bool pv_node;
    bool extended_capture;
    int new_depth;
    bool flag;
  };
  // Depth 5 in every row: an extension keeps 5, anything else gives 4.
  const row rows[] = {
      {"safe check, zero window", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", false, false, 5, false},
      {"check into a pawn, zero window", "4k3/3p4/8/8/8/1Q6/8/4K3 w - - 0 1", "b3e6", false, false, 4, false},
      {"check into a pawn, open window", "4k3/3p4/8/8/8/1Q6/8/4K3 w - - 0 1", "b3e6", true, false, 5, false},
      {"capture, open window", "4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", true, false, 5, true},
      {"capture answering one", "4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", true, true, 4, false},
      {"capture, zero window", "4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", false, false, 4, false},
      {"losing capture, open window", "4k3/8/2p5/3p4/8/4N3/8/4K3 w - - 0 1", "e3d5", true, false, 4, false},
      {"passed pawn push, open window", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a4", true, false, 5, false},
      {"quiet move", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "e1d1", true, false, 4, false},
      {"rook capture towards a bare ending", "4k3/8/8/3r4/8/8/8/3RKB2 w - - 0 1", "d1d5", true, false, 5, false},
      {"rook capture, four pieces", "4k3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", true, false, 5, true},
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    bool flag = !r.flag;
    EXPECT_EQ(new_depth_for_move(5, find_move(pos, r.m), pos, false, r.pv_node, r.extended_capture, flag), r.new_depth)
        << r.name;
    EXPECT_EQ(flag, r.flag) << r.name << " (flag)";
  }
  position& pos = set_position("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
  bool flag = false;
  EXPECT_EQ(new_depth_for_move(5, find_move(pos, "e1f1"), pos, true, false, false, flag), 5) << "single reply";
}

TEST_F(SearchNode, GivesCheckCoversDirectDiscoveredAndSpecialMoves) {
  struct row {
    const char* fen;
    const char* m;
    bool check;
  };
  const row rows[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true},            // rook along the rank
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", false},
      {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1f3", false},
      {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5f6", true},           // knight
      {"4k3/8/5P2/8/8/8/8/4K3 w - - 0 1", "f6f7", true},           // pawn
      {"4k3/8/8/8/8/8/4B3/4RK2 w - - 0 1", "e2d3", true},          // bishop uncovers the rook
      {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4c5", true},          // knight uncovers the rook
      {"4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1", "e4e5", false},         // pawn stays on the line
      {"2n1k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", false},         // the knight on c8 blocks the rank
      {"4k3/8/8/4p3/4N3/8/8/4RK2 w - - 0 1", "e4c5", false},       // a pawn still shields the king
      {"4k3/8/8/8/4N3/8/8/5K2 w - - 0 1", "e4c5", false},          // nothing behind to the edge
      {"4k3/8/8/8/4N3/8/8/4BK2 w - - 0 1", "e4c5", false},         // a bishop does not move on a file
      {"4k3/8/8/8/4N3/8/7K/4r3 w - - 0 1", "e4c5", false},         // the rook behind is the enemy's
      {"7k/8/8/8/8/2N5/1B6/K7 w - - 0 1", "c3e4", true},          // knight uncovers the bishop's diagonal
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "e1d1", false},
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},            // castled rook on f1
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},           // promotion along the rank
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", false},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false},        // en passant
      {"8/2k5/8/3pP3/8/8/8/B3K3 w - d6 0 1", "e5d6", true},        // en passant uncovers the bishop
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    EXPECT_EQ(move_gives_check(pos, find_move(pos, r.m)), r.check) << r.fen << " " << r.m;
  }
}

// The quiescence search skips delta pruning for its quiet checks because every one of
// them gives check; the generator and the test must agree on that.
TEST_F(SearchNode, EveryGeneratedQuietCheckGivesCheck) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  std::ifstream in(path);
  std::string line;
  int checks = 0;
  while (std::getline(in, line)) {
    const std::string fen = line.substr(0, line.find(';'));
    position& pos = set_position(fen.c_str());
    check_set checkers;
    board_checkers(pos, checkers);
    if (checkers.count > 0) continue;  // the quiescence search asks for them out of check only
    move_list list;
    movegen_checks_and_castles(list, pos);
    for (int i = 0; i < list.count; ++i, ++checks)
      EXPECT_TRUE(move_gives_check(pos, list.moves[i])) << fen << " " << move_text(list.moves[i]);
  }
  EXPECT_GT(checks, 50);  // the file holds 64 of them
}

TEST_F(SearchNode, PassedPawnMoves) {
  struct row {
    const char* fen;
    const char* m;
    bool passed;
  };
  const row rows[] = {
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", true},
      {"4k3/1p6/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", false},    // enemy pawn ahead on the b-file
      {"4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", "a2a3", false},     // pawn ahead on its own file
      {"4k3/8/8/8/1p6/8/P7/4K3 w - - 0 1", "a2a4", true},     // b4 is beside a4, not ahead
      {"4k3/8/8/8/1p6/8/P7/4K3 w - - 0 1", "a2a3", false},
      {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", "a3a4", true},      // own pawn behind does not count
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h7", false},      // not a pawn
      {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", "g2g1q", true},
      {"4k3/8/8/8/2P5/8/1p6/4K3 b - - 0 1", "b2b1q", true},
  };
  for (const row& r : rows) {
    position& pos = set_position(r.fen);
    EXPECT_EQ(move_makes_passed_pawn(pos, find_move(pos, r.m)), r.passed) << r.fen << " " << r.m;
  }
}

class Quiesce : public SearchNode {};

TEST_F(Quiesce, StandPatAtOrAboveBetaReturnsAtOnce) {
  position& pos = set_position("4k3/8/8/3p4/4P3/8/8/QQQQK3 w - - 0 1");
  const int64_t before = thread_contexts[0]->progress.nodes;
  const int value = quiesce(pos, -30000, 100, 0, 2, pv, *thread_contexts[0]);
  EXPECT_EQ(value, evaluate(pos, -30000, 100, thread_contexts[0]->eval));
  EXPECT_GE(value, 100);
  EXPECT_EQ(thread_contexts[0]->progress.nodes - before, 1);
  EXPECT_EQ(pv[0], 0);
}

TEST_F(Quiesce, QuietChecksOnlyAboveTheFloor) {
  position& pos = set_position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  thread_context& context = *thread_contexts[0];
  context.check_floor = 0;
  EXPECT_EQ(quiesce(pos, -30000, 30000, 0, 0, pv, context), 30000 - 1);
  EXPECT_EQ(move_text(pv[0]), "a1a8");
  context.check_floor = 1;  // captures only: the mate is not seen
  EXPECT_LT(quiesce(pos, -30000, 30000, 0, 0, pv, context), 3000);
  // The floor is the searching thread's own: another thread's floor does not count.
  thread_contexts[1]->check_floor = 0;
  EXPECT_LT(quiesce(pos, -30000, 30000, 0, 0, pv, context), 3000);
}

// A horizon node sets the floor for the quiescence search below it: one ply lower in an open
// window, whatever the floor was before.
TEST_F(Quiesce, HorizonSetsTheFloorByNodeKind) {
  position& pos = set_position("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  const int check_plies = current_settings.check_plies;
  const struct {
    int node_kind;
    int floor;
  } cases[] = {{node_pv, -check_plies}, {node_cut, 1 - check_plies}, {node_all, 1 - check_plies}};
  thread_context& context = *thread_contexts[0];
  thread_context& other = *thread_contexts[1];
  for (const int before : {-check_plies, 1 - check_plies, 9}) {
    for (const auto& c : cases) {
      context.check_floor = before;
      other.check_floor = 9;
      search_node(pos, -30000, 30000, 0, 0, pv, c.node_kind, false, context);
      EXPECT_EQ(context.check_floor, c.floor) << "node kind " << c.node_kind << " floor before " << before;
      EXPECT_EQ(other.check_floor, 9) << "another thread's floor moved";
    }
  }
  context.check_floor = 1 - check_plies;
}

TEST_F(Quiesce, MatedOrStalematedWithoutEvaluation) {
  // In check at any depth every evasion is tried; with none the side is mated.
  position& pos = set_position("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(quiesce(pos, -30000, 30000, -3, 7, pv, *thread_contexts[0]), 7 - 30000);
  // A bare king in the corner with every flight square covered is stalemated.
  position& stalemate = set_position("k7/2Q5/8/8/8/8/8/7K b - - 0 1");
  EXPECT_TRUE(corner_king_stalemate(stalemate, 1));
  EXPECT_EQ(quiesce(stalemate, -30000, 30000, 0, 1, pv, *thread_contexts[0]), 0);
  position& free_king = set_position("k7/8/2Q5/8/8/8/8/7K b - - 0 1");
  EXPECT_FALSE(corner_king_stalemate(free_king, 1));
}

TEST_F(Quiesce, WinsTheHangingPieceNotTheDefendedOne) {
  // Black's knight on d4 hangs; the rook on h5 is defended by the g6 pawn.
  position& pos = set_position("7k/8/6p1/7r/3n4/8/8/K2Q4 w - - 0 1");
  const int stand_pat = evaluate(pos, -30000, 30000, thread_contexts[0]->eval);
  const int value = quiesce(pos, -30000, 30000, 0, 0, pv, *thread_contexts[0]);
  EXPECT_EQ(move_text(pv[0]), "d1d4");
  EXPECT_GT(value, stand_pat + 100);
}

}  // namespace
