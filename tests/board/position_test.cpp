// SPDX-License-Identifier: GPL-3.0-or-later
// Set-up from FEN: lists, counts, sums, the three keys and the key history.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/board_fixture.h"
#include "board/keys.h"
#include "board/position.h"
#include "support/paths.h"

using board_test::from_fen;
using board_test::sq;

// Checks what setting up a position from FEN leaves in its fields, and the key tables behind its
// hashes. The first three tests pin the random keys and the castling tables; the others build
// positions with from_fen and read the fields directly. No moves are played, so the expectations
// concern set-up alone. Fields that describe the same men, such as piece_list and list_slot, are
// also checked against each other.
TEST(RandomKeys, TellingRowsOfTheBookTable) {
  EXPECT_EQ(random_keys[0], 0x9D39247E33776D41ULL);
  EXPECT_EQ(random_keys[1], 0x2AF7398005AAA5C7ULL);
  EXPECT_EQ(random_keys[64], 0x5355F900C2A82DC7ULL);
  // 768 is the first of four castling keys and 772 the first of eight en-passant keys, as the
  // castling table test below relies on; 780 is the last index.
  EXPECT_EQ(random_keys[768], 0x31D71DCE64B2C310ULL);
  EXPECT_EQ(random_keys[769], 0xF165B587DF898190ULL);
  EXPECT_EQ(random_keys[772], 0x70CC73D90BC26E24ULL);
  EXPECT_EQ(random_keys[780], 0xF8D626AAAF278509ULL);
}

TEST(RandomKeys, GeneratedTableMatchesTheKeyFile) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("random_keys.txt"));
  std::ifstream in(path);
  std::string line;
  int index = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // This has to stop the test before the lookup, as index 781 is past the last key. A file with
    // too few keys fails at the count after the loop instead; blank lines do not advance the
    // index.
    ASSERT_LT(index, 781);
    EXPECT_EQ(random_keys[index], std::stoull(line, nullptr, 16)) << index;
    index++;
  }
  EXPECT_EQ(index, 781);
}

TEST(CastleTables, KeepAndKeys) {
  board_test::init_tables();
  int special = 0;
  for (int s = 0; s < 256; s++)
    if (castle_keep[s] != 15) special++;
  EXPECT_EQ(special, 6);
  // The values are masks of the rights that survive. e1 keeps 12 of 15, dropping bits 1 and 2,
  // which is the h1 mask 14 combined with the a1 mask 13. The e8 mask 3 is likewise 11 & 7.
  EXPECT_EQ(castle_keep[sq("e1")], 12);
  EXPECT_EQ(castle_keep[sq("h1")], 14);
  EXPECT_EQ(castle_keep[sq("a1")], 13);
  EXPECT_EQ(castle_keep[sq("e8")], 3);
  EXPECT_EQ(castle_keep[sq("h8")], 11);
  EXPECT_EQ(castle_keep[sq("a8")], 7);
  EXPECT_EQ(castle_key[0], 0u);
  EXPECT_EQ(castle_key[1], random_keys[768]);
  // The key of a set of rights is the XOR of the keys of its single bits, so no rights give 0.
  EXPECT_EQ(castle_key[15], random_keys[768] ^ random_keys[769] ^ random_keys[770] ^ random_keys[771]);
  // The file picks the key: a6 gives 772 + 0 and h3 gives 772 + 7.
  EXPECT_EQ(en_passant_key(sq("a6")), random_keys[772]);
  EXPECT_EQ(en_passant_key(sq("h3")), random_keys[779]);
}

TEST(Position, InitialPosition) {
  auto pos = from_fen(start_fen);
  EXPECT_EQ(pos->hash, 0x463B96181691FC9CULL);
  EXPECT_EQ(pos->castle_rights, 15);
  EXPECT_EQ(pos->en_passant, 0);
  EXPECT_EQ(pos->side, white);
  EXPECT_EQ(pos->material_sum[white], 4100);
  EXPECT_EQ(pos->material_sum[black], 4100);
  EXPECT_EQ(pos->men_count, 32);
  const char* white_pieces[] = {"e1", "d1", "a1", "h1", "c1", "f1", "b1", "g1"};
  for (int i = 0; i < 8; i++) EXPECT_EQ(pos->piece_list[white][i], sq(white_pieces[i])) << i;
  // A 0 follows the last entry, so the list can be walked without its length.
  EXPECT_EQ(pos->piece_list[white][8], 0);
  EXPECT_EQ(pos->piece_list_len[white], 8);
  EXPECT_EQ(pos->pawn_list_len[black], 8);
  EXPECT_EQ(pos->pawn_list[black][0], sq("a7"));
  EXPECT_EQ(pos->pawn_list[black][8], 0);
  // The loop covers the edge cells as well as the playing squares; a cell without a man must have
  // slot -1, and a man's slot must lead back to its own square.
  for (int s = 0; s < 256; s++) {
    int slot = pos->list_slot[s];
    piece p = pos->cells[s];
    if (p == cell_empty || p == cell_edge) {
      EXPECT_EQ(slot, -1) << s;
    } else {
      // The low two bits of a man hold its colour plus one, so 1 gives colour 0 and 2 gives colour
      // 1.
      colour c = (p & 3) - 1;
      const int32_t* list = (p & mask_pawn) ? pos->pawn_list[c] : pos->piece_list[c];
      EXPECT_EQ(list[slot], s);
    }
  }
  // Each side's pawns stand on its own second rank: bit 1 of every file.
  for (int file = 4; file <= 11; file++) {
    EXPECT_EQ(pos->pawn_rank_bits[white][file], 2);
    EXPECT_EQ(pos->pawn_rank_bits[black][file], 2);
  }
  EXPECT_EQ(pos->kind_count[kind_white_pawn], 8);
  EXPECT_EQ(pos->kind_count[kind_black_knight], 2);
  EXPECT_EQ(pos->kind_count[kind_white_king], 1);
  EXPECT_EQ(pos->history_len, 0);
  EXPECT_EQ(pos->last_mover, 0);
  EXPECT_EQ(pos->material_change_square, 0);
}

TEST(Position, KeysOfTheBookFormatExamples) {
  // The expected square can differ from the FEN field. After e2e4 the field says e3, but no black
  // pawn stands on d4 or f4 to capture, so 0 is stored; f6 stays because the white pawn on e5 can
  // take there.
  struct row {
    const char* fen;
    uint64_t hash;
    int en_passant;
  } rows[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823C9B50FD114196ULL, 0},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756B94461C50FB0ULL, 0},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662FAFB965DB29D4ULL, 0},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22A48B5A8E47FF78ULL, sq("f6")},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652A607CA3F242C1ULL, 0},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00FDD303C946BDD9ULL, 0},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3C8123EA7B067637ULL, sq("c3")},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5C3F9B829B279560ULL, 0},
  };
  for (const row& r : rows) {
    auto pos = from_fen(r.fen);
    EXPECT_EQ(pos->hash, r.hash) << r.fen;
    EXPECT_EQ(pos->en_passant, r.en_passant) << r.fen;
    EXPECT_EQ(board_hash(*pos), pos->hash);
  }
}

TEST(Position, CastlingFieldGrantsOnlyRightsWhoseMenAreHome) {
  // The rights are bits: K is 1, Q is 2, k is 4 and q is 8, so "Qk" gives 2 + 4 = 6. A king away
  // from e1 costs White both bits, 15 - 3 = 12.
  struct row {
    const char* fen;
    int rights;
  } rows[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 15},
      {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 14},  // no rook on h1
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", 6},
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", 12},  // king off e1
      {"r3k3/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 11},   // no rook on h8
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0},
  };
  for (const row& r : rows) EXPECT_EQ(from_fen(r.fen)->castle_rights, r.rights) << r.fen;
}

TEST(Position, EnPassantSquareKeptOnlyWithACapturingPawn) {
  // For d6 to be kept, d6 must be empty, a black pawn must stand on d5 and a white pawn beside it.
  // The a3 row has its capturing pawn on b4, the only neighbour a4 has.
  struct row {
    const char* fen;
    int en_passant;
  } rows[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", sq("d6")},
      {"4k3/8/8/3p2P1/8/8/8/4K3 w - d6 0 1", 0},   // no white pawn beside d5
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 0},     // no black pawn on d5
      {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6 0 1", 0},  // target occupied
      {"4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1", sq("a3")},
      {"4k3/8/8/8/pP6/8/8/4K3 b - b3 0 1", sq("b3")},
  };
  for (const row& r : rows) EXPECT_EQ(from_fen(r.fen)->en_passant, r.en_passant) << r.fen;
}

TEST(Position, HalfmoveClockFillsTheHistoryWithZeroKeys) {
  auto pos = from_fen("8/8/8/8/8/8/8/K6k w - - 57 80");
  EXPECT_EQ(pos->halfmove_clock, 57);
  EXPECT_EQ(pos->history_len, 57);
  for (int i = 0; i < 57; i++) EXPECT_EQ(pos->history[i], 0u);
  // A clock that is absent or not a number reads as 0.
  EXPECT_EQ(from_fen("8/8/8/8/8/8/8/K6k w - -")->halfmove_clock, 0);
  EXPECT_EQ(from_fen("8/8/8/8/8/8/8/K6k w - - x")->halfmove_clock, 0);
}

TEST(Position, HalfmoveClockAboveTheBoundIsCapped) {
  // The second clock is larger than 64 bits can hold, so it must reach the cap without wrapping to
  // some smaller number.
  for (const char* fen : {"8/8/8/8/8/8/8/K6k w - - 5000 1", "8/8/8/8/8/8/8/K6k w - - 99999999999999999999 1"}) {
    auto pos = from_fen(fen);
    EXPECT_EQ(pos->halfmove_clock, halfmove_clock_limit) << fen;
    EXPECT_EQ(pos->history_len, halfmove_clock_limit) << fen;
  }
}

TEST(Position, PawnAndMaterialKeys) {
  auto pawnless = from_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(pawnless->pawn_hash, 0u);
  // The material key depends only on how many men of each kind there are.
  auto a = from_fen("4k3/p7/8/8/8/8/1N6/4K3 w - - 0 1");
  // Same men as in the first position, but on other squares and with Black to move: the material
  // key must not notice, while the pawn key must.
  auto b = from_fen("k7/8/8/4p3/8/8/8/N3K3 b - - 0 1");
  EXPECT_EQ(a->material_hash, b->material_hash);
  EXPECT_NE(a->pawn_hash, b->pawn_hash);
  // Each kind present once adds the key at 16 * kind, both kings included.
  EXPECT_EQ(a->material_hash, random_keys[16 * kind_black_pawn] ^ random_keys[16 * kind_white_knight] ^
                                  random_keys[16 * kind_white_king] ^ random_keys[16 * kind_black_king]);
  auto initial = from_fen(start_fen);
  EXPECT_EQ(initial->pawn_hash, board_pawn_hash(*initial));
  EXPECT_NE(initial->pawn_hash, 0u);
}

TEST(Position, PieceListIsSortedByTypeWithTheKingFirst) {
  auto pos = from_fen("4k3/8/8/8/8/8/8/NBRQKQRN w - - 0 1");
  // The order is king, queens, rooks, bishops, knights, and within one type from the a-file to the
  // h-file: the queens come as d1, f1 and the knights as a1, h1.
  const char* order[] = {"e1", "d1", "f1", "c1", "g1", "b1", "a1", "h1"};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(pos->piece_list[white][i], sq(order[i])) << i;
    EXPECT_EQ(pos->list_slot[sq(order[i])], i);
  }
}
