// SPDX-License-Identifier: GPL-3.0-or-later
// Fischer random chess: the castling field, the castles each right allows, their codes and text,
// what make and unmake do with them, and move path counts of Chess960 positions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "support/paths.h"

using board_test::code;
using board_test::from_fen;
using board_test::sq;
using board_test::text;
using strings = std::vector<std::string>;

namespace {

strings legal_castles(const position& pos) {
  move_list legal;
  movegen_legal(legal, pos);
  strings out;
  for (int i = 0; i < legal.count; i++)
    if (move_kind(legal.moves[i]) == move_castle) out.push_back(text(legal.moves[i]));
  return out;
}

void check_counts(int max_depth) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("chess960_perft.epd"));
  auto cases = board_test::read_perft_file(path);
  ASSERT_EQ(cases.size(), 48u);
  for (const auto& c : cases) {
    auto pos = from_fen(c.fen, true);
    for (int depth = 1; depth <= max_depth; depth++)
      EXPECT_EQ(perft(*pos, depth), c.counts[depth]) << c.fen << " depth " << depth;
  }
}

}  // namespace

TEST(Chess960Perft, EveryPositionToDepthThree) { check_counts(3); }

TEST(Chess960Perft, SlowEveryPositionToDepthFour) { check_counts(4); }

TEST(Chess960Perft, SlowEveryPositionToDepthFive) { check_counts(5); }

// The standard start read the Chess960 way: the same rights and key, castles written as the
// king taking its rook, the same counts.
TEST(Chess960Fen, BothNotationsOfTheStandardStartGiveTheStandardRightsAndKey) {
  auto standard = from_fen(start_fen);
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1",
                          "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w AHah - 0 1"}) {
    auto pos = from_fen(fen, true);
    EXPECT_EQ(pos->castle_rights, 15) << fen;
    EXPECT_EQ(pos->hash, standard->hash) << fen;
    EXPECT_EQ(perft(*pos, 3), 8902u) << fen;
  }
  auto open = from_fen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", true);
  EXPECT_EQ(legal_castles(*open), (strings{"e1h1", "e1a1"}));
  EXPECT_EQ(legal_castles(*from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1")), (strings{"e1g1", "e1c1"}));
}

struct rights_case {
  const char* fen;
  int rights;
  square rook_from[4];  // by right: white short, white long, black short, black long
};

TEST(Chess960Fen, RightsBelongToTheNamedOrOutermostRook) {
  board_test::init_tables();
  const rights_case cases[] = {
      // X-FEN letters name the outermost rook, a file letter an inner one.
      {"1r2k1rr/8/8/8/8/8/8/RR2K2R w KQkq - 0 1", 15, {sq("h1"), sq("a1"), sq("h8"), sq("b8")}},
      {"1r2k1rr/8/8/8/8/8/8/RR2K2R w KBgb - 0 1", 15, {sq("h1"), sq("b1"), sq("g8"), sq("b8")}},
      {"1r2k1rr/8/8/8/8/8/8/RR2K2R w HBgb - 0 1", 15, {sq("h1"), sq("b1"), sq("g8"), sq("b8")}},
      // A right whose rook is missing, not on its file, or on the wrong side is dropped.
      {"4k3/8/8/8/8/8/8/R3K3 w HAha - 0 1", 2, {0, sq("a1"), 0, 0}},
      {"4k3/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 2, {0, sq("a1"), 0, 0}},
      {"4k3/8/8/8/8/8/8/1R2K3 w Ac - 0 1", 0, {0, 0, 0, 0}},
      // A king off its back rank holds no rights.
      {"8/4k3/8/8/8/8/4K3/R6R w HAha - 0 1", 0, {0, 0, 0, 0}},
      {"4k3/8/8/8/8/8/8/RK6 w - - 0 1", 0, {0, 0, 0, 0}},
  };
  for (const rights_case& c : cases) {
    auto pos = from_fen(c.fen, true);
    EXPECT_EQ(pos->castle_rights, c.rights) << c.fen;
    for (int right = 0; right < 4; right++) {
      if (c.rook_from[right] == 0) continue;
      EXPECT_EQ(pos->castling.rules[right].rook_from, c.rook_from[right]) << c.fen << " " << right;
    }
  }
}

struct castle_case {
  const char* fen;
  strings castles;       // the legal castles, short first
  const char* played;    // the first of them, played
  const char* king_to;
  const char* rook_to;
};

TEST(Chess960Castles, TheKingAndRookEndOnTheStandardSquaresWhereverTheyStart) {
  const castle_case cases[] = {
      {"4k1r1/6p1/8/8/8/8/8/5KR1 w Gg - 0 1", {"f1g1"}, "f1g1", "g1", "f1"},  // they swap squares
      {"rk6/8/8/8/8/8/8/RK6 w Aa - 0 1", {"b1a1"}, "b1a1", "c1", "d1"},
      {"r1k2r2/8/8/8/8/8/8/6KR w Haf - 0 1", {"g1h1"}, "g1h1", "g1", "f1"},  // the king stays
      {"4k3/8/8/8/8/8/8/R1K5 w A - 0 1", {"c1a1"}, "c1a1", "c1", "d1"},
      {"4k3/8/8/8/8/8/8/3RKR2 w DF - 0 1", {"e1f1", "e1d1"}, "e1f1", "g1", "f1"},  // the rook stays
      {"4k3/8/8/8/8/n7/8/1R3K2 w B - 0 1", {"f1b1"}, "f1b1", "c1", "d1"},  // the rook may be attacked
      {"4k3/8/8/8/8/8/8/RKR5 w AC - 0 1", {"b1c1"}, "b1c1", "g1", "f1"},    // over its own rook
      {"rk4rr/8/8/8/8/8/8/RK4RR b KQkq - 0 1", {"b8a8"}, "b8a8", "c8", "d8"},
      {"4k3/8/8/8/8/8/8/R4KRR w KA - 0 1", {"f1a1"}, "f1a1", "c1", "d1"},  // the other rook blocks g1
  };
  for (const castle_case& c : cases) {
    auto pos = from_fen(c.fen, true);
    EXPECT_EQ(legal_castles(*pos), c.castles) << c.fen;
    const position before = *pos;
    const move m = code(*pos, c.played);
    ASSERT_EQ(move_kind(m), move_castle) << c.fen;
    undo_record undo;
    board_make_move(*pos, m, undo);
    const piece king = before.side == white ? white_king : black_king;
    const piece rook = before.side == white ? white_rook : black_rook;
    EXPECT_EQ(pos->cells[sq(c.king_to)], king) << c.fen;
    EXPECT_EQ(pos->cells[sq(c.rook_to)], rook) << c.fen;
    EXPECT_EQ(king_square(*pos, before.side), sq(c.king_to)) << c.fen;
    EXPECT_EQ(pos->castle_rights & (3 << (2 * before.side)), 0) << c.fen;
    EXPECT_EQ(pos->men_count, before.men_count) << c.fen;
    board_unmake_move(*pos, m, undo);
    EXPECT_TRUE(board_test::same_state(*pos, before)) << c.fen;
  }
}

TEST(Chess960Castles, TheKingMayNotCrossAttackedSquaresNorLandWhereTheRookShieldedIt) {
  for (const char* fen : {
           "4k3/8/8/8/8/8/8/rR3K2 w B - 0 1",   // the a1 rook bears on c1 once b1 is empty
           "4k3/8/8/8/8/8/8/r2R1K2 w D - 0 1",  // the castling rook is pinned; d1 is attacked
           "3rk3/8/8/8/8/8/8/3RKR2 w Dd - 0 1",  // the king would cross d1 under the d8 rook
           "4k3/8/8/8/8/8/3q4/1R3K2 w B - 0 1", // e1 is attacked on the way
           "4k3/8/8/8/8/8/8/RK4r1 w A - 0 1",   // in check
       })
    EXPECT_EQ(legal_castles(*from_fen(fen, true)), strings{}) << fen;
}

TEST(Chess960Castles, MovingOrLosingTheRookDropsOnlyItsRight) {
  auto pos = from_fen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", true);
  undo_record undo;
  board_make_move(*pos, code(*pos, "g1g2"), undo);
  EXPECT_EQ(pos->castle_rights, 2 | 4 | 8);
  board_make_move(*pos, code(*pos, "g8g2"), undo);
  EXPECT_EQ(pos->castle_rights, 2 | 8);
  board_make_move(*pos, code(*pos, "b1b8"), undo);
  EXPECT_EQ(pos->castle_rights, 0);
  EXPECT_EQ(pos->hash, board_hash(*pos));
}
