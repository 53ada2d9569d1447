// SPDX-License-Identifier: GPL-3.0-or-later
// Evasions, the checkmate test and quiet checking moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/position.h"

using board_test::from_fen;
using board_test::texts;
using strings = std::vector<std::string>;

namespace {

move_list evasions(const position& pos, bool legal_only) {
  check_set checks;
  board_checkers(pos, checks);
  move_list list;
  EXPECT_GT(checks.count, 0);
  EXPECT_FALSE(movegen_evasions(list, pos, checks, legal_only, false));
  return list;
}

}  // namespace

TEST(Evasions, RookCheckOnTheFile) {
  // King e1, rook e8, a white knight and a white bishop that can block.
  auto pos = from_fen("4r1k1/8/8/8/8/8/1B6/4K1N1 w - - 0 1");
  strings legal = {"e1d1", "e1f1", "e1d2", "e1f2", "g1e2", "b2e5"};
  EXPECT_EQ(texts(evasions(*pos, true)), legal);
  // Without the attack test the step to e2, along the rook's file, is offered too.
  strings pseudo = {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "g1e2", "b2e5"};
  EXPECT_EQ(texts(evasions(*pos, false)), pseudo);
}

TEST(Evasions, InterpositionsFromTheKingOutwards) {
  // King moves, then the blocks on e2, e3, ..., e7, each square's pieces in list order.
  auto file = from_fen("4r1k1/8/8/8/1B6/R7/8/2N1K3 w - - 0 1");
  EXPECT_EQ(texts(evasions(*file, true)), (strings{"e1d1", "e1f1", "e1d2", "e1f2", "c1e2", "a3e3", "b4e7"}));
  // Pawn blocks on a diagonal: a single push onto c3, a double push onto b4.
  auto diagonal = from_fen("4k3/8/8/q7/8/8/1PP5/4K3 w - - 0 1");
  EXPECT_EQ(texts(evasions(*diagonal, true)), (strings{"e1d1", "e1f1", "e1e2", "e1f2", "c2c3", "b2b4"}));
  // A pinned man does not block.
  auto pinned = from_fen("4r1k1/8/8/8/8/8/4B3/4K2r w - - 0 1");
  EXPECT_EQ(texts(evasions(*pinned, true)), (strings{"e1d2", "e1f2"}));
  EXPECT_EQ(texts(evasions(*pinned, false)), (strings{"e1f1", "e1d2", "e1f2", "e2f1"}));
}

TEST(Evasions, PawnCapturesOfTheCheckerHigherFileFirst) {
  // A knight on d3 checks; both pawns take it, e2 before c2, after the king's steps.
  auto knight = from_fen("4k3/8/8/8/8/3n4/2P1P3/4K3 w - - 0 1");
  EXPECT_EQ(texts(evasions(*knight, true)), (strings{"e1d1", "e1f1", "e1d2", "e2d3", "c2d3"}));
  // Taking on the last rank promotes: queen, knight, rook, bishop from each pawn in turn.
  auto promotion = from_fen("3r3k/2P1P3/8/8/8/8/8/3K4 w - - 0 1");
  EXPECT_EQ(texts(evasions(*promotion, true)),
            (strings{"d1c1", "d1e1", "d1c2", "d1e2", "e7d8q", "e7d8n", "e7d8r", "e7d8b", "c7d8q", "c7d8n", "c7d8r", "c7d8b"}));
}

TEST(Evasions, DoubleCheckOnlyKingMoves) {
  auto pos = from_fen("4r1k1/8/8/8/8/3n4/8/R3K3 w - - 0 1");
  strings moves = texts(evasions(*pos, true));
  for (const std::string& m : moves) EXPECT_EQ(m.substr(0, 2), "e1") << m;
  EXPECT_FALSE(board_checkmated(*pos));
  auto mate = from_fen("4r1k1/8/8/8/8/3n4/3PPP2/R2QKB2 w - - 0 1");
  EXPECT_TRUE(board_checkmated(*mate));
}

TEST(Evasions, EnPassantCaptureOfTheCheckingPawn) {
  auto pos = from_fen("8/8/8/3pP3/4K3/8/8/7k w - d6 0 1");
  ASSERT_EQ(pos->en_passant, board_test::sq("d6"));
  strings moves = texts(evasions(*pos, true));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves, (strings{"e4d3", "e4e3", "e4f3", "e4d4", "e4f4", "e4d5", "e4f5", "e5d6"}));
  move_list list = evasions(*pos, true);
  EXPECT_EQ(move_kind(list.moves[list.count - 1]), move_en_passant);
}

TEST(Evasions, EnPassantThatUncoversASliderIsNotLegal) {
  // Taking d5 en passant opens the diagonal from the bishop on c6 to the king on e4. The
  // position cannot arise in a game, but a FEN can set it up.
  auto pos = from_fen("8/8/2b5/3pP3/4K3/8/8/7k w - d6 0 1");
  ASSERT_EQ(pos->en_passant, board_test::sq("d6"));
  for (const std::string& m : texts(evasions(*pos, true))) EXPECT_NE(m, "e5d6");
  move_list legal;
  movegen_legal(legal, *pos);
  for (const std::string& m : texts(legal)) EXPECT_NE(m, "e5d6");
}

TEST(Evasions, CheckmatedOnlyWhenInCheck) {
  struct row {
    const char* fen;
    bool mated;
  } rows[] = {
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false},                      // stalemate
      {start_fen, false},                                              // not in check
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true},                         // queen mate
      {"6Qk/8/6K1/8/8/8/8/8 b - - 0 1", false},                        // the king takes
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true},  // fool's mate
      {"6rk/6pp/8/8/8/8/8/K5R1 b - - 0 1", false},
      {"7k/6pp/8/8/8/8/8/K5QR b - - 0 1", false},
  };
  for (const row& r : rows) EXPECT_EQ(board_checkmated(*from_fen(r.fen)), r.mated) << r.fen;
}

TEST(QuietChecks, DiscoveredChecksComeFirst) {
  auto pos = from_fen("8/8/8/8/R1B4k/8/8/K7 w - - 0 1");
  move_list list;
  list.count = 0;
  movegen_quiet_checks(list, *pos);
  strings moves = texts(list);
  ASSERT_GE(moves.size(), 11u);
  // Every bishop move uncovers the rook; they come before any direct check.
  for (int i = 0; i < 11; i++) EXPECT_EQ(moves[i].substr(0, 2), "c4") << moves[i];
  for (size_t i = 11; i < moves.size(); i++) EXPECT_NE(moves[i].substr(0, 2), "c4") << moves[i];
}

TEST(QuietChecks, PawnPushes) {
  move_list list;
  list.count = 0;
  auto d6 = from_fen("4k3/8/3P4/8/8/8/8/4K3 w - - 0 1");
  movegen_quiet_checks(list, *d6);
  EXPECT_EQ(texts(list), (strings{"d6d7"}));
  list.count = 0;
  auto d5 = from_fen("4k3/8/8/3P4/8/8/8/4K3 w - - 0 1");
  movegen_quiet_checks(list, *d5);
  EXPECT_EQ(list.count, 0);
  list.count = 0;
  auto double_push = from_fen("8/8/8/8/4k3/8/3P4/4K3 w - - 0 1");
  movegen_quiet_checks(list, *double_push);
  EXPECT_EQ(texts(list), (strings{"d2d3"}));
  list.count = 0;
  auto two_squares = from_fen("8/8/8/4k3/8/8/3P4/4K3 w - - 0 1");
  movegen_quiet_checks(list, *two_squares);
  EXPECT_EQ(texts(list), (strings{"d2d4"}));
}

// A knight's checks in the order of its steps; an occupied square is no quiet check.
TEST(QuietChecks, KnightJumpsInStepOrder) {
  const struct {
    const char* fen;
    strings checks;
  } cases[] = {
      {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", {"e4d6", "e4f6"}},
      {"4k3/8/5p2/8/4N3/8/8/4K3 w - - 0 1", {"e4d6"}},
      {"4k3/8/8/1n6/8/8/8/3K4 b - - 0 1", {"b5c3"}},
  };
  for (const auto& c : cases) {
    move_list list;
    list.count = 0;
    movegen_quiet_checks(list, *from_fen(c.fen));
    EXPECT_EQ(texts(list), c.checks) << c.fen;
  }
}

TEST(QuietChecks, CastlesGivingCheck) {
  move_list list;
  auto pos = from_fen("8/8/8/5k2/8/8/8/4K2R w K - 0 1");
  movegen_checks_and_castles(list, *pos);
  strings moves = texts(list);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), "e1g1");
  EXPECT_EQ(move_kind(list.moves[list.count - 1]), move_castle);
  auto away = from_fen("8/8/8/6k1/8/8/8/4K2R w K - 0 1");
  movegen_checks_and_castles(list, *away);
  for (const std::string& m : texts(list)) EXPECT_NE(m, "e1g1");
  auto shielded = from_fen("8/8/8/5k2/8/5P2/8/4K2R w K - 0 1");
  movegen_checks_and_castles(list, *shielded);
  for (const std::string& m : texts(list)) EXPECT_NE(m, "e1g1");
}
