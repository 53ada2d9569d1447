// SPDX-License-Identifier: GPL-3.0-or-later
// The generators, make/unmake and the keys checked against each other and against brute force,
// on the positions of tests/data/perft.epd and the positions reached from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/piece_values.h"
#include "board/position.h"
#include "support/paths.h"

using board_test::from_fen;
using board_test::same_state;
using board_test::sorted_texts;
using board_test::text;
using board_test::texts;
using strings = std::vector<std::string>;

namespace {

// Everything a position derives from its cells, computed square by square.
struct derived {
  uint64_t hash = 0, pawn_hash = 0, material_hash = 0;
  uint64_t occupied = 0;
  uint64_t kind_set[12] = {};
  int pst_opening = 0, pst_endgame = 0, men_count = 0;
  int material_sum[2] = {0, 0};
  int kind_count[16] = {};
  int pawn_rank_bits[2][16] = {};
};

derived from_cells(const position& pos) {
  derived d;
  for (int i = 0; i < 64; i++) {
    square s = square_of_index[i];
    piece p = pos.cells[s];
    if (p == cell_empty) continue;
    d.occupied |= uint64_t{1} << i;
    int kind = kind_of_piece[p];
    d.kind_set[kind] |= uint64_t{1} << i;
    colour c = kind & 1;
    uint64_t key = random_keys[64 * (kind ^ 1) + i];
    d.hash ^= key;
    d.men_count++;
    d.kind_count[kind]++;
    d.pst_opening += pst[kind][i].opening;
    d.pst_endgame += pst[kind][i].endgame;
    if (!(p & flag_king)) d.material_sum[c] += piece_value[p];
    if (p & mask_pawn) {
      d.pawn_hash ^= key;
      int relative = (s >> 4) ^ rank_flip[c];
      d.pawn_rank_bits[c][s & 15] |= 1 << (relative - 4);
    }
  }
  for (int bit = 0; bit < 4; bit++)
    if (pos.castle_rights & (1 << bit)) d.hash ^= random_keys[768 + bit];
  if (pos.en_passant) d.hash ^= random_keys[772 + (pos.en_passant & 15) - 4];
  if (pos.side == white) d.hash ^= random_keys[780];
  for (int k = 0; k < 12; k++)
    for (int j = 0; j < d.kind_count[k]; j++) d.material_hash ^= random_keys[16 * k + j];
  return d;
}

// The lists, slots and derived values agree with the cells.
void expect_consistent(const position& pos, const std::string& where) {
  derived d = from_cells(pos);
  EXPECT_EQ(pos.hash, d.hash) << where;
  EXPECT_EQ(pos.pawn_hash, d.pawn_hash) << where;
  EXPECT_EQ(pos.material_hash, d.material_hash) << where;
  EXPECT_EQ(pos.occupied, d.occupied) << where;
  for (int k = 0; k < 12; k++) EXPECT_EQ(pos.kind_set[k], d.kind_set[k]) << "kind " << k << " " << where;
  EXPECT_EQ(pos.pst_opening, d.pst_opening) << where;
  EXPECT_EQ(pos.pst_endgame, d.pst_endgame) << where;
  EXPECT_EQ(pos.men_count, d.men_count) << where;
  EXPECT_EQ(pos.material_sum[0], d.material_sum[0]) << where;
  EXPECT_EQ(pos.material_sum[1], d.material_sum[1]) << where;
  EXPECT_EQ(0, std::memcmp(pos.kind_count, d.kind_count, sizeof d.kind_count)) << where;
  EXPECT_EQ(0, std::memcmp(pos.pawn_rank_bits, d.pawn_rank_bits, sizeof d.pawn_rank_bits)) << where;
  int listed = 0;
  for (colour c = white; c <= black; c++) {
    const int32_t* lists[2] = {pos.piece_list[c], pos.pawn_list[c]};
    const int32_t lengths[2] = {pos.piece_list_len[c], pos.pawn_list_len[c]};
    for (int l = 0; l < 2; l++) {
      for (int i = 0; i < lengths[l]; i++) {
        square s = lists[l][i];
        piece p = pos.cells[s];
        ASSERT_TRUE(p != cell_empty && p != cell_edge) << where;
        EXPECT_EQ((p & 3) - 1, c) << where;
        EXPECT_EQ((p & mask_pawn) != 0, l == 1) << where;
        EXPECT_EQ(pos.list_slot[s], i) << where;
        if (l == 0 && i > 0) {
          EXPECT_LE(type_of_piece[p], type_of_piece[pos.cells[lists[l][i - 1]]]) << where;
        }
        listed++;
      }
      EXPECT_EQ(lists[l][lengths[l]], 0) << where;
    }
    EXPECT_EQ(pos.cells[pos.piece_list[c][0]], c == white ? white_king : black_king) << where;
  }
  EXPECT_EQ(listed, d.men_count) << where;
  int slotted = 0;
  for (int s = 0; s < 256; s++) slotted += pos.list_slot[s] >= 0;
  EXPECT_EQ(slotted, d.men_count) << where;
}

// Whether a man of colour c attacks t, found by stepping over the cells from every man.
bool attacked_by_walk(const position& pos, square t, colour c) {
  for (int i = 0; i < 64; i++) {
    square f = square_of_index[i];
    piece p = pos.cells[f];
    if (p == cell_empty || (p & 3) - 1 != c) continue;
    if (p & mask_pawn) {
      if (t == f + pawn_step[c] - 1 || t == f + pawn_step[c] + 1) return true;
      continue;
    }
    for (const int32_t* j = steps_of_piece[p]; *j; j++) {
      for (square g = f + *j; pos.cells[g] != cell_edge; g += *j) {
        if (g == t) return true;
        if (pos.cells[g] != cell_empty || !(p & mask_slider)) break;
      }
    }
  }
  return false;
}

bool gives_check(position& pos, move m) {
  undo_record u;
  board_make_move(pos, m, u);
  bool check = square_attacked(pos, king_square(pos, pos.side), pos.side ^ 1);
  board_unmake_move(pos, m, u);
  return check;
}

bool leaves_king_safe(position& pos, move m) {
  undo_record u;
  board_make_move(pos, m, u);
  bool safe = !square_attacked(pos, king_square(pos, pos.side ^ 1), pos.side);
  board_unmake_move(pos, m, u);
  return safe;
}

strings concat(std::initializer_list<strings> parts) {
  strings out;
  for (const strings& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

strings sorted(strings v) {
  std::sort(v.begin(), v.end());
  return v;
}

void check_node(position& pos, int depth, bool exhaustive_codes, const std::string& where) {
  expect_consistent(pos, where);
  if (::testing::Test::HasFailure()) return;

  move_list all, part;
  movegen_all(all, pos);
  part.count = 0;
  movegen_basic(part, pos);
  strings basic = texts(part);
  part.count = 0;
  if (pos.en_passant) movegen_en_passant(part, pos, pos.en_passant);
  strings en_passant = texts(part);
  part.count = 0;
  movegen_castles(part, pos);
  strings castles = texts(part);
  EXPECT_EQ(texts(all), concat({basic, en_passant, castles})) << where;
  part.count = 0;
  movegen_captures(part, pos);
  strings captures = texts(part);
  part.count = 0;
  movegen_quiets(part, pos);
  strings quiets = texts(part);
  EXPECT_EQ(sorted(texts(all)), sorted(concat({captures, quiets, en_passant, castles}))) << where;
  strings all_sorted = sorted(texts(all));
  EXPECT_EQ(std::adjacent_find(all_sorted.begin(), all_sorted.end()), all_sorted.end()) << "duplicate " << where;

  // Brute force: a move is legal when the mover's king is safe after it; a castle also needs the
  // king not to stand in check (the generator has tested the passing square).
  bool in_check = board_in_check(pos);
  strings legal_brute;
  for (int i = 0; i < all.count; i++) {
    move m = all.moves[i];
    EXPECT_TRUE(move_is_pseudo_legal(m, pos)) << text(m) << " " << where;
    if (move_kind(m) == move_castle && in_check) continue;
    if (leaves_king_safe(pos, m)) legal_brute.push_back(text(m));
  }
  legal_brute = sorted(legal_brute);
  move_list legal;
  movegen_legal(legal, pos);
  EXPECT_EQ(sorted_texts(legal), legal_brute) << where;

  check_set checks;
  board_checkers(pos, checks);
  EXPECT_EQ(checks.count > 0, in_check) << where;
  if (checks.count) {
    move_list ev;
    EXPECT_FALSE(movegen_evasions(ev, pos, checks, true, false));
    EXPECT_EQ(sorted_texts(ev), legal_brute) << where;
    EXPECT_FALSE(movegen_evasions(ev, pos, checks, false, false));
    strings filtered;
    for (int i = 0; i < ev.count; i++)
      if (leaves_king_safe(pos, ev.moves[i])) filtered.push_back(text(ev.moves[i]));
    EXPECT_EQ(sorted(filtered), legal_brute) << where;
    EXPECT_EQ(movegen_evasions(ev, pos, checks, true, true), !legal_brute.empty()) << where;
    EXPECT_EQ(board_checkmated(pos), legal_brute.empty()) << where;
  } else {
    EXPECT_FALSE(board_checkmated(pos)) << where;
    for (int i = 0; i < all.count; i++) {
      EXPECT_EQ(move_keeps_king_safe(all.moves[i], pos), leaves_king_safe(pos, all.moves[i]))
          << text(all.moves[i]) << " " << where;
    }
  }

  // The attack test over the occupied set agrees with stepping over the cells, on every square.
  if (depth > 0) {
    for (int i = 0; i < 64; i++)
      for (colour c = white; c <= black; c++)
        EXPECT_EQ(square_attacked(pos, square_of_index[i], c), attacked_by_walk(pos, square_of_index[i], c))
            << "square " << i << " colour " << c << " " << where;
  }

  // Quiet checks: each one gives check, and every legal quiet move that gives check is there
  // (an illegal one, such as a king stepping next to the other king, may be missing).
  move_list quiet_checks;
  quiet_checks.count = 0;
  movegen_quiet_checks(quiet_checks, pos);
  strings listed = sorted_texts(quiet_checks);
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "duplicate " << where;
  part.count = 0;
  movegen_quiets(part, pos);
  strings quiet_texts = texts(part);
  for (int i = 0; i < quiet_checks.count; i++) {
    move m = quiet_checks.moves[i];
    EXPECT_NE(std::find(quiet_texts.begin(), quiet_texts.end(), text(m)), quiet_texts.end()) << text(m) << " " << where;
    EXPECT_TRUE(gives_check(pos, m)) << text(m) << " " << where;
  }
  for (int i = 0; i < part.count; i++) {
    move m = part.moves[i];
    if (leaves_king_safe(pos, m) && gives_check(pos, m)) {
      EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), text(m))) << text(m) << " " << where;
    }
  }
  move_list with_castles;
  movegen_checks_and_castles(with_castles, pos);
  strings checking_castles;
  part.count = 0;
  movegen_castles(part, pos);
  for (int i = 0; i < part.count; i++)
    if (gives_check(pos, part.moves[i])) checking_castles.push_back(text(part.moves[i]));
  EXPECT_EQ(texts(with_castles), concat({texts(quiet_checks), checking_castles})) << where;

  // Every code of every man of the side to move: pseudo-legal exactly when generated.
  if (exhaustive_codes) {
    for (const int32_t* lists[2] = {pos.piece_list[pos.side], pos.pawn_list[pos.side]}; const int32_t* l : lists) {
      for (; *l; l++) {
        for (int to = 0; to < 64; to++) {
          move m = static_cast<move>(index_of_square[*l] << 6 | to);
          bool generated = std::find(all.moves, all.moves + all.count, m) != all.moves + all.count;
          EXPECT_EQ(move_is_pseudo_legal(m, pos), generated) << text(m) << " " << where;
        }
      }
    }
  }

  // Make and unmake every pseudo-legal move, and the null move.
  position before = pos;
  for (int i = 0; i < all.count; i++) {
    move m = all.moves[i];
    undo_record u;
    board_make_move(pos, m, u);
    std::string after = where + " " + text(m);
    EXPECT_EQ(pos.history_len, before.history_len + 1) << after;
    EXPECT_EQ(pos.history[pos.history_len - 1], before.hash) << after;
    EXPECT_EQ(pos.last_mover, before.cells[move_from(m)]) << after;
    expect_consistent(pos, after);
    bool recurse = depth > 0 && !square_attacked(pos, king_square(pos, pos.side ^ 1), pos.side);
    if (recurse && !::testing::Test::HasFailure()) check_node(pos, depth - 1, false, after);
    board_unmake_move(pos, m, u);
    EXPECT_TRUE(same_state(pos, before)) << "unmake " << after;
    if (::testing::Test::HasFailure()) return;
  }
  if (!checks.count) {
    null_undo v;
    board_make_null(pos, v);
    expect_consistent(pos, where + " null");
    board_unmake_null(pos, v);
    EXPECT_TRUE(same_state(pos, before)) << "unmake null " << where;
  }
}

void walk_perft_file(int depth, const char* name = "perft.epd", size_t least = 127, bool chess960 = false) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file(name));
  auto cases = board_test::read_perft_file(path);
  ASSERT_GE(cases.size(), least);
  for (const auto& c : cases) {
    auto pos = from_fen(c.fen, chess960);
    check_node(*pos, depth, true, c.fen);
    if (::testing::Test::HasFailure()) return;
  }
}

// Chess960 castles that the start positions seldom reach: king and rook side by side or
// swapping squares, the king or the rook already on its target, the castling rook shielding the
// king's target from an enemy rook, the castling rook attacked, a king whose path is blocked by
// the other rook or runs over its own.
const char* const chess960_corner_fens[] = {
    "4k1r1/6p1/8/8/8/8/8/5KR1 w Gg - 0 1",
    "rk6/8/8/8/8/8/8/RK6 w Aa - 0 1",
    "r1k2r2/8/8/8/8/8/8/6KR w Haf - 0 1",
    "4k3/8/8/8/8/8/8/R1K5 w A - 0 1",
    "3rk3/8/8/8/8/8/8/3RKR2 w DFd - 0 1",
    "4k3/8/8/8/8/8/8/rR3K2 w B - 0 1",
    "4k3/8/8/8/8/n7/8/1R3K2 w B - 0 1",
    "4k3/8/8/8/8/8/8/r2R1K2 w D - 0 1",
    "4k3/8/8/8/8/8/8/R4KRR w KA - 0 1",
    "4k3/8/8/8/8/8/8/RKR5 w AC - 0 1",
    "rk4rr/8/8/8/8/8/8/RK4RR b KQkq - 0 1",
};

}  // namespace

// The root positions and every position up to two moves from them (their moves made and
// taken back: three).
TEST(Consistency, PerftPositionsTwoMovesDeep) { walk_perft_file(2); }

TEST(Consistency, SlowPerftPositionsThreeMovesDeep) { walk_perft_file(3); }

TEST(Consistency, Chess960PositionsTwoMovesDeep) { walk_perft_file(2, "chess960_perft.epd", 48, true); }

TEST(Consistency, Chess960CornerCasesThreeMovesDeep) {
  for (const char* fen : chess960_corner_fens) {
    auto pos = from_fen(fen, true);
    check_node(*pos, 3, true, fen);
    if (::testing::Test::HasFailure()) return;
  }
}
