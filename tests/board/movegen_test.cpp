// SPDX-License-Identifier: GPL-3.0-or-later
// Move generation orders, the pseudo-legality test and the king-safety test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/movegen.h"
#include "board/position.h"

using board_test::code;
using board_test::from_fen;
using board_test::texts;
using strings = std::vector<std::string>;

namespace {

// Pins down the order in which moves are generated and the split of work between generators and
// filters. The generators for captures, quiets, castles and en passant append to a list, so they
// start here from a count of zero, while movegen_all and movegen_legal fill a list from its start.
// What the generators emit may still leave the king attacked; move_keeps_king_safe decides that
// for a single move, and movelist_keep_if applies it to a list. Expected lists are compared in
// order, so a mere reordering fails too.
move_list fresh() {
  move_list list;
  list.count = 0;
  return list;
}

}  // namespace

TEST(Movegen, InitialPositionOrder) {
  auto pos = from_fen(start_fen);
  // Men from the piece list come before pawns, and a pawn's single step comes before its double
  // step. The knight reaches a3 before c3 because step 31 precedes step 33.
  strings expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                      "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
  move_list all;
  movegen_all(all, *pos);
  EXPECT_EQ(texts(all), expected);
  move_list quiets = fresh();
  movegen_quiets(quiets, *pos);
  // With nothing to capture or promote, the quiet generator alone must produce the full list.
  EXPECT_EQ(texts(quiets), expected);
  move_list captures = fresh();
  movegen_captures(captures, *pos);
  EXPECT_EQ(captures.count, 0);
}

TEST(Movegen, PromotionsComeQueenKnightRookBishop) {
  auto pos = from_fen("4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1");
  move_list captures = fresh();
  movegen_captures(captures, *pos);
  // A promotion by a plain push counts as a capture-stage move, and the capturing pawn move comes
  // ahead of it.
  strings expected = {"g7h8q", "g7h8n", "g7h8r", "g7h8b", "g7g8q", "g7g8n", "g7g8r", "g7g8b"};
  EXPECT_EQ(texts(captures), expected);
  move_list quiets = fresh();
  movegen_quiets(quiets, *pos);
  // Quiets must leave out the push to g8, or running both generators would list it twice.
  for (const std::string& m : texts(quiets)) EXPECT_NE(m.substr(0, 2), "g7") << m;
  // The basic generator: a pawn's captures, then its push, each expanded.
  move_list basic = fresh();
  movegen_basic(basic, *pos);
  strings pawn_moves;
  for (const std::string& m : texts(basic))
    if (m.substr(0, 2) == "g7") pawn_moves.push_back(m);
  EXPECT_EQ(pawn_moves, expected);
}

TEST(Movegen, CastlesNeedRightsEmptySquaresAndASafePassingSquare) {
  struct row {
    const char* fen;
    strings castles;
  } rows[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8g8", "e8c8"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", {"e1c1"}},
      {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", {}},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {}},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},
      {"4k3/8/8/8/8/8/6b1/R3K2R w KQ - 0 1", {"e1c1"}},        // f1 attacked by the bishop
      {"4k3/8/8/8/8/8/7b/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}}, // only g1 attacked
      {"4k3/8/8/8/8/8/4p3/R3K2R w KQ - 0 1", {}},              // a pawn on e2 hits d1 and f1
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}}, // b1 attacked does not matter
  };
  for (const row& r : rows) {
    auto pos = from_fen(r.fen);
    move_list list = fresh();
    movegen_castles(list, *pos);
    // Short castling comes before long. Only the square the king passes is tested for attack, f1
    // or d1, so an attack on b1 or on the destination does not stop generation.
    EXPECT_EQ(texts(list), r.castles) << r.fen;
    for (int i = 0; i < list.count; i++) EXPECT_EQ(move_kind(list.moves[i]), move_castle);
  }
  // The destination is left to the king-safety test.
  auto pos = from_fen("4k3/8/8/8/8/8/7b/R3K2R w KQ - 0 1");
  // The bishop on h2 attacks g1, so the castle that was generated is refused here. Callers have to
  // apply this test before playing a generated castle.
  EXPECT_FALSE(move_keeps_king_safe(code(*pos, "e1g1"), *pos));
  EXPECT_TRUE(move_keeps_king_safe(code(*pos, "e1c1"), *pos));
}

TEST(Movegen, EnPassantCapturesHigherFileFirst) {
  auto pos = from_fen("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1");
  move_list list = fresh();
  movegen_en_passant(list, *pos, pos->en_passant);
  // Both pawns can take on d6, and the one from the e-file is listed before the one from the
  // c-file.
  EXPECT_EQ(texts(list), (strings{"e5d6", "c5d6"}));
  EXPECT_EQ(move_kind(list.moves[0]), move_en_passant);
  move_list all;
  movegen_all(all, *pos);
  strings all_texts = texts(all);
  // En passant after the basic moves, before castles.
  EXPECT_EQ(all_texts[all_texts.size() - 2], "e5d6");
  EXPECT_EQ(all_texts.back(), "c5d6");
}

TEST(Movegen, PseudoLegality) {
  auto pos = from_fen("r3k2r/1P6/8/8/8/2p5/P3P3/R1N1K2R w KQkq - 0 1");
  struct row {
    const char* move;
    bool pseudo_legal;
  } rows[] = {
      {"a2a3", true},  {"a2a4", true},   {"e2e4", true},  {"a2b3", false},  // no capture on b3
      {"c1b3", true},  {"c1e2", false},  // own man on e2
      {"a1b1", true},  {"a1d1", false},  // through c1
      {"a1a2", false}, {"h1h8", true},   {"h1g1", true},  {"e1e2", false},
      {"b7b8", false},                                                     // promotion without kind
      {"b7b8q", true}, {"b7a8n", true},  {"e1g1", true},  {"e1c1", false},  // c1 occupied
      {"c3c2", false},                                                     // the other side's man
      {"e1e3", false},
  };
  for (const row& r : rows) EXPECT_EQ(move_is_pseudo_legal(code(*pos, r.move), *pos), r.pseudo_legal) << r.move;
  // A white rook stands on a1, the from square of both special codes, so they are not refused
  // merely for lacking a man to move.
  EXPECT_FALSE(move_is_pseudo_legal(move_null, *pos));
  EXPECT_FALSE(move_is_pseudo_legal(move_none, *pos));
  auto third = from_fen("4k3/8/8/8/8/P7/8/4K3 w - - 0 1");
  // A double step is open only to a pawn on its second rank, and a3 is already past it even though
  // a4 and a5 are empty.
  EXPECT_FALSE(move_is_pseudo_legal(code(*third, "a3a5"), *third));
  EXPECT_TRUE(move_is_pseudo_legal(code(*third, "a3a4"), *third));
  auto blocked = from_fen("4k3/8/8/8/8/n7/P7/4K3 w - - 0 1");
  // The square a4 is empty, but the knight on a3 blocks the way, so the double step must check the
  // square it passes as well.
  EXPECT_FALSE(move_is_pseudo_legal(code(*blocked, "a2a4"), *blocked));
  EXPECT_FALSE(move_is_pseudo_legal(code(*blocked, "a2a3"), *blocked));
}

TEST(Movegen, PinnedMenMayMoveOnlyAlongTheirLine) {
  auto bishop = from_fen("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  move_list list;
  movegen_all(list, *bishop);
  for (int i = 0; i < list.count; i++) {
    if (move_from(list.moves[i]) == board_test::sq("e2")) {
      // The rook on e8 pins the bishop to the e-file and a bishop cannot move along a file, so
      // each of its moves is refused.
      EXPECT_FALSE(move_keeps_king_safe(list.moves[i], *bishop)) << board_test::text(list.moves[i]);
    }
  }
  auto rook = from_fen("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
  // The list still holds the bishop's moves from above; movegen_legal starts it afresh, otherwise
  // they would turn up among the e2 moves below.
  movegen_legal(list, *rook);
  strings rook_moves;
  for (const std::string& m : texts(list))
    if (m.substr(0, 2) == "e2") rook_moves.push_back(m);
  // The pinned rook may go up the file as far as taking the pinning rook on e8, but not sideways.
  EXPECT_EQ(rook_moves, (strings{"e2e3", "e2e4", "e2e5", "e2e6", "e2e7", "e2e8"}));
}

TEST(Movegen, EnPassantExposingTheKingAlongTheRankIsRejected) {
  auto pos = from_fen("4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1");
  // The case depends on the reader keeping the target, so the test stops if it was dropped.
  ASSERT_EQ(pos->en_passant, board_test::sq("d6"));
  // The capture takes both d5 and e5 off the fifth rank at once, which opens the line from the
  // rook on h5 to the king on a5. Neither pawn is pinned alone, so a check of the moving pawn only
  // would miss it.
  EXPECT_FALSE(move_keeps_king_safe(code(*pos, "e5d6"), *pos));
  auto open = from_fen("4k3/8/8/3pP2r/K7/8/8/8 w - d6 0 1");
  // With the king on a4 the same capture opens a rank it does not stand on, so the move is
  // allowed.
  EXPECT_TRUE(move_keeps_king_safe(code(*open, "e5d6"), *open));
}

TEST(Movegen, KeepIfKeepsScoresWithTheirMoves) {
  auto pos = from_fen("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
  move_list list;
  movegen_all(list, *pos);
  // Each score is made from its own move, so a score left behind when moves shift down the list no
  // longer matches.
  for (int i = 0; i < list.count; i++) list.scores[i] = static_cast<int16_t>(list.moves[i] ^ 0x5555);
  strings before = texts(list);
  movelist_keep_if(list, *pos, move_keeps_king_safe, true);
  strings kept;
  for (const std::string& m : before)
    if (m.substr(0, 2) != "e2") kept.push_back(m);
  EXPECT_EQ(texts(list), kept);
  for (int i = 0; i < list.count; i++) EXPECT_EQ(list.scores[i], static_cast<int16_t>(list.moves[i] ^ 0x5555));
}
