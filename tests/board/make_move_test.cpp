// SPDX-License-Identifier: GPL-3.0-or-later
// Make and unmake: a worked example of each kind of move, played and taken back.
#include <gtest/gtest.h>

#include <memory>

#include "board/board_fixture.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/position.h"

using board_test::code;
using board_test::from_fen;
using board_test::same_state;
using board_test::sq;

namespace {

// Plays one move from a FEN, checks the fields it should change, then takes it back and compares
// the result with a copy made beforehand. Hashes kept up to date by the move are compared with
// those of a position set up from the resulting FEN, so a missed or doubled key shows. The undo
// record and the move travel with the position because unmaking needs the same pair that making
// used.
struct played {
  std::unique_ptr<position> before;
  std::unique_ptr<position> pos;
  undo_record undo;
  move m;
};

played play(const char* fen, const char* text) {
  played p;
  p.pos = from_fen(fen);
  // The copy has to be taken before the move, as it is the reference for the unmake check.
  p.before = std::make_unique<position>(*p.pos);
  p.m = code(*p.pos, text);
  board_make_move(*p.pos, p.m, p.undo);
  return p;
}

// Call this last or re-read the fields afterwards, since it changes the position back in place.
void expect_restored(played& p) {
  board_unmake_move(*p.pos, p.m, p.undo);
  EXPECT_TRUE(same_state(*p.pos, *p.before));
}

}  // namespace

TEST(MakeMove, KingsPawnOpening) {
  played p = play(start_fen, "e2e4");
  EXPECT_EQ(p.pos->hash, 0x823C9B50FD114196ULL);
  // No black pawn stands on d4 or f4 to capture, so the double push leaves no target; 0 is off the
  // board and can stand for none.
  EXPECT_EQ(p.pos->en_passant, 0);
  EXPECT_EQ(p.pos->halfmove_clock, 0);
  EXPECT_EQ(p.pos->last_mover, white_pawn);
  EXPECT_EQ(p.pos->material_change_square, 0);
  EXPECT_EQ(p.pos->history_len, 1);
  // The history entry is the hash of the position the move left, not of the one it reached.
  EXPECT_EQ(p.pos->history[0], 0x463B96181691FC9CULL);
  // The low four bits of a square are its file, and rank 4 is bit 3. Equality also proves that the
  // bit for e2 was cleared.
  EXPECT_EQ(p.pos->pawn_rank_bits[white][sq("e4") & 15], 1 << 3);
  expect_restored(p);
}

TEST(MakeMove, DoublePushBesideAPawnSetsTheTarget) {
  played p = play("4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1", "e7e5");
  EXPECT_EQ(p.pos->en_passant, sq("e6"));
  auto scratch = from_fen("4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 2");
  EXPECT_EQ(p.pos->hash, scratch->hash);
  // The target adds just one key to the hash, so XOR with that key gives the hash of the same
  // position without a target.
  EXPECT_EQ(p.pos->hash ^ en_passant_key(sq("e6")), board_test::from_fen("4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 2")->hash);
  expect_restored(p);
}

TEST(MakeMove, ShortCastleMovesTheRook) {
  played p = play("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1g1");
  EXPECT_EQ(p.pos->cells[sq("g1")], white_king);
  EXPECT_EQ(p.pos->cells[sq("f1")], white_rook);
  EXPECT_EQ(p.pos->cells[sq("h1")], cell_empty);
  EXPECT_EQ(p.pos->cells[sq("e1")], cell_empty);
  // White's rights are bits 1 and 2 and black's are 4 and 8, so 12 means white lost both and black
  // kept both.
  EXPECT_EQ(p.pos->castle_rights, 12);
  // The rook keeps its slot in the piece list, so castling does not change the order in which men
  // are visited.
  EXPECT_EQ(p.pos->list_slot[sq("f1")], p.before->list_slot[sq("h1")]);
  EXPECT_EQ(p.pos->halfmove_clock, 4);
  EXPECT_EQ(p.pos->hash, from_fen("r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 1")->hash);
  expect_restored(p);
  EXPECT_EQ(p.pos->cells[sq("h1")], white_rook);
}

TEST(MakeMove, RookTakesRookRemovesTheRight) {
  played p = play("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8");
  // One move drops two rights: the rook leaves h1 (bit 1) and another is taken on h8 (bit 4), so
  // 15 becomes 10.
  EXPECT_EQ(p.pos->castle_rights, 2 | 8);
  EXPECT_EQ(p.pos->material_change_square, sq("h8"));
  EXPECT_EQ(p.pos->halfmove_clock, 0);
  EXPECT_EQ(p.pos->kind_count[kind_black_rook], 1);
  // One rook is left at 500; the king adds nothing to the sum.
  EXPECT_EQ(p.pos->material_sum[black], 500);
  EXPECT_TRUE(p.undo.did_capture);
  EXPECT_EQ(p.undo.taken_piece, black_rook);
  expect_restored(p);
}

TEST(MakeMove, EnPassantRemovesThePassedPawn) {
  played p = play("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6");
  EXPECT_TRUE(p.undo.did_capture);
  // The pawn is taken on d5, not on the destination, so undo must record its square separately.
  // The material change is still noted at d6.
  EXPECT_EQ(p.undo.taken_square, sq("d5"));
  EXPECT_EQ(p.pos->cells[sq("d5")], cell_empty);
  EXPECT_EQ(p.pos->cells[sq("d6")], white_pawn);
  EXPECT_EQ(p.pos->material_change_square, sq("d6"));
  EXPECT_EQ(p.pos->pawn_list_len[black], 0);
  EXPECT_EQ(p.pos->hash, from_fen("4k3/8/3P4/8/8/8/8/4K3 b - - 0 1")->hash);
  expect_restored(p);
}

TEST(MakeMove, PromotionJoinsThePieceListAfterTheQueens) {
  played p = play("4k3/1P6/8/8/8/8/P7/Q3K2R w - - 0 1", "b7b8q");
  // King, the old queen, the new queen, then the rook.
  EXPECT_EQ(p.pos->piece_list[white][0], sq("e1"));
  // The new queen goes in behind the old one and pushes the rook from slot 2 to slot 3, which
  // keeps men of one type together.
  EXPECT_EQ(p.pos->piece_list[white][1], sq("a1"));
  EXPECT_EQ(p.pos->piece_list[white][2], sq("b8"));
  EXPECT_EQ(p.pos->piece_list[white][3], sq("h1"));
  EXPECT_EQ(p.pos->last_mover, white_pawn);
  EXPECT_EQ(p.pos->kind_count[kind_white_queen], 2);
  EXPECT_EQ(p.pos->material_hash, from_fen("1Q2k3/8/8/8/8/8/P7/Q3K2R b - - 0 1")->material_hash);
  EXPECT_EQ(p.undo.pawn_slot, 1);  // b7 came after a2 in the pawn list
  expect_restored(p);
  // Unmaking puts the pawn back into its recorded slot, so the list order is the same as before.
  EXPECT_EQ(p.pos->pawn_list[white][1], sq("b7"));
}

TEST(MakeMove, CapturePromotionTouchesThreeMaterialEntries) {
  played p = play("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n");
  uint64_t changed = p.before->material_hash ^ p.pos->material_hash;
  // Each of the three kinds goes between a count of 0 and 1, so entry 0 of each kind's keys is
  // switched once.
  EXPECT_EQ(changed, random_keys[16 * kind_black_rook + 0] ^ random_keys[16 * kind_white_pawn + 0] ^
                         random_keys[16 * kind_white_knight + 0]);
  EXPECT_EQ(p.pos->cells[sq("b8")], white_knight);
  EXPECT_EQ(p.pos->hash, from_fen("1N2k3/8/8/8/8/8/8/4K3 b - - 0 1")->hash);
  expect_restored(p);
}

TEST(MakeMove, NullMoveClearsAndRestoresTheTarget) {
  auto pos = from_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 7 1");
  position before = *pos;
  null_undo v;
  board_make_null(*pos, v);
  EXPECT_EQ(pos->en_passant, 0);
  EXPECT_EQ(pos->side, black);
  EXPECT_EQ(pos->hash, from_fen("4k3/8/8/3pP3/8/8/8/4K3 b - - 0 1")->hash);
  EXPECT_EQ(pos->halfmove_clock, 0);
  // The history grows even though the halfmove clock restarts: a FEN clock of 7 leads to a length
  // of 8 here.
  EXPECT_EQ(pos->history_len, 8);
  board_unmake_null(*pos, v);
  EXPECT_TRUE(same_state(*pos, before));
}
