// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange evaluation and the non-losing capture test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/movegen.h"
#include "eval/eval_fixture.h"
#include "eval/exchange.h"

namespace {

// The legal move written as text, or a plain move code for a move the generator refuses.
move move_of(const position& pos, const char* text) {
  // Searching the legal moves yields the code with its kind bits, which en passant and promotions
  // need; a code built from two squares alone would lack them.
  move_list moves;
  movegen_legal(moves, pos);
  char buffer[8];
  for (int i = 0; i < moves.count; ++i) {
    move_to_text(moves.moves[i], buffer, sizeof buffer);
    if (std::strcmp(buffer, text) == 0) return moves.moves[i];
  }
  // Reached for e1d2 in the king case: the pawn on c3 guards d2, so the capture is illegal and no
  // generated text matches. A promotion letter would be ignored here.
  const square from = make_square(text[0] - 'a', text[1] - '1');
  const square to = make_square(text[2] - 'a', text[3] - '1');
  return make_move_code(from, to);
}

// The value is the balance for the side that moves, in units where a pawn is 100.
struct exchange_case {
  const char* what;
  const char* fen;
  const char* move_text;
  int value;
};

// Either side may stop when going on would cost it. Rook takes d5 alone gives 100 - 500 = -400;
// with a second rook on d1 Black's recapture only trades rook for rook, so the value stays 100.
// Queening under a rook gives 900 - 1000 = -100, and with a rook behind 900 - (1000 - 500) = 400.
// The c2 pawn that retakes on d1 also queens, so White loses 500 + 900 against the knight's 325.
TEST(ExchangeValue, WorkedExchanges) {
  const exchange_case cases[] = {
      {"pawn takes pawn defended by a pawn", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
      {"queen takes pawn defended by a pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -900},
      {"knight takes rook defended by the queen", "3qk3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", "e3d5", 175},
      {"undefended capture", "4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", "e3d5", 500},
      {"rook takes defended pawn alone", "3rk3/8/8/3p4/8/8/3R4/4K3 w - - 0 1", "d2d5", -400},
      {"rook takes defended pawn, second rook behind", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
      {"king takes defended pawn", "4k3/8/8/8/8/2p5/3p4/4K3 w - - 0 1", "e1d2", 100 - 10000},
      {"quiet push onto a pawn-guarded square", "4k3/8/8/3p4/8/4P3/8/4K3 w - - 0 1", "e3e4", -100},
      {"quiet push onto a free square", "4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e4", 0},
      {"promotion under a rook", "r6k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7e8q", -100},
      {"promotion under a rook, own rook behind", "r6k/4P3/8/8/8/8/8/4R1K1 w - - 0 1", "e7e8q", 400},
      {"promotion to a knight, unguarded", "7k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7e8n", 225},
      {"recapture by a pawn promotes", "4k3/8/8/8/3R4/8/2p5/3n3K w - - 0 1", "d4d1", 325 - 1400},
      {"en passant against a rook", "3rk3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      {"en passant, own rook behind the captured pawn", "3rk3/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6", 100},
      {"black bishop takes knight defended by a pawn", "4k3/8/2b5/8/4N3/5P2/8/4K3 b - - 0 1", "c6e4", 0},
      {"battery: the queen behind wins a pawn back", "4k3/8/8/3p4/4p3/5B2/6Q1/4K3 w - - 0 1", "f3e4", 200 - 325},
      {"least valuable recapture first", "4k3/2n5/8/3p4/8/8/8/3QK2R w - - 0 1", "d1d5", -900},
  };
  for (const exchange_case& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    EXPECT_EQ(exchange_value(move_of(*pos, c.move_text), *pos), c.value) << c.what;
  }
}

TEST(ExchangeValue, AttackerListsUseTheLeastValuableManFirst) {
  auto pos = eval_test::from_fen("4k3/8/8/3p4/2P1P3/2N2B2/8/3QK3 w - - 0 1");
  // The knight on c3 goes in after the pawn on c4, so the insertion has to move that pawn back
  // rather than append.
  attacker_list list{};
  for (square s : {make_square(3, 0), make_square(5, 2), make_square(2, 3), make_square(2, 2), make_square(4, 3)})
    attacker_insert(list, s, *pos);
  // Queen d1, bishop f3, knight c3, then the two pawns, the pawn inserted last at the end.
  ASSERT_EQ(list.count, 5);
  // The order runs from dearest to cheapest, so the next capturer is the last entry, as in the
  // walk of exchange_walk_test.cpp.
  EXPECT_EQ(list.squares[0], make_square(3, 0));
  EXPECT_EQ(list.squares[1], make_square(5, 2));
  EXPECT_EQ(list.squares[2], make_square(2, 2));
  EXPECT_EQ(list.squares[3], make_square(2, 3));
  EXPECT_EQ(list.squares[4], make_square(4, 3));
}

// A victim worth at least the mover settles the verdict, and so does en passant; an
// under-promotion is refused even where its exchange value is positive, 225 for e7e8n. The others
// turn on the sign of the exchange: d1d5 gives 100 - 1000 = -900 against a guarded pawn and 100
// against a free one.
TEST(CaptureNotLosing, CheapVerdicts) {
  const struct {
    const char* fen;
    const char* move_text;
    bool expected;
  } cases[] = {
      {"4k3/8/8/3q4/4P3/2p5/8/4K3 w - - 0 1", "e4d5", true},          // pawn takes queen, no exchange needed
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", false},          // queen takes a guarded pawn
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", true},             // an unguarded pawn
      {"7k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7e8n", false},             // under-promotion, even unguarded
      {"7k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7e8r", false},
      {"3r3k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7d8q", true},            // a capturing queen promotion
      {"r6k/4P3/8/8/8/8/8/6K1 w - - 0 1", "e7e8q", false},            // a queen promotion that is lost
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},            // en passant
      {"4k3/8/8/3p4/8/4P3/8/4K3 w - - 0 1", "e3e4", false},           // quiet move that loses the pawn
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    EXPECT_EQ(capture_not_losing(move_of(*pos, c.move_text), *pos), c.expected) << c.fen << " " << c.move_text;
  }
}

}  // namespace
