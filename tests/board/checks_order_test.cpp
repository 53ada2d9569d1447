// SPDX-License-Identifier: GPL-3.0-or-later
// The check, evasion and quiet-check generators (and the search's check test of a move) against
// plain cell walks, move for move and in order (the search meets equally scored moves in
// generation order, so the order is behaviour), on the positions of tests/data/perft.epd and the positions two moves from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/search_node.h"
#include "support/paths.h"

using board_test::from_fen;
using board_test::text;
using board_test::texts;
using strings = std::vector<std::string>;

namespace {

// The first cell from f along step j that is not empty (a man or the edge).
square walk_to_man(const position& pos, square f, int j) {
  // Edge cells are not empty, so they end the walk without a bounds test; j must not be 0, or the
  // loop would stay on an empty f for ever.
  square t = f + j;
  while (pos.cells[t] == cell_empty) t += j;
  return t;
}

// Whether the man on f reaches t, stepping over the cells in between.
bool walk_reaches(const position& pos, square f, square t) {
  if (!(pos.cells[f] & attacker_mask[t - f])) return false;
  const int j = attack_step[t - f];
  if (j == 0) return true;  // a pawn's or king's single step
  // For a knight the step is the whole jump (attack_step[33] is 33), so g is t at once; for a
  // slider two diagonal cells away 34 gives 17, and the one cell between must be empty.
  square g = f + j;
  while (g != t && pos.cells[g] == cell_empty) g += j;
  return g == t;
}

bool walk_attacked(const position& pos, square t, colour c) {
  const square b = t - pawn_step[c];
  if (pos.cells[b + 1] == pawn_of_colour[c] || pos.cells[b - 1] == pawn_of_colour[c]) return true;
  // Entry 0 is included so that the king counts as an attacker; the loops starting at + 1 leave it
  // out.
  for (const int32_t* l = pos.piece_list[c]; *l; l++)
    if (walk_reaches(pos, *l, t)) return true;
  return false;
}

// The man on f stands alone between its king and an enemy slider of the line.
bool walk_pinned(const position& pos, square f, square king) {
  const int j = line_step[king - f];
  if (j == 0 || walk_to_man(pos, f, j) != king) return false;
  const piece behind = pos.cells[walk_to_man(pos, f, -j)];
  return (behind & ((pos.side ^ 1) + 1)) && (behind & slider_of_step[j]);
}

// Pawns come first, the higher file before the lower, then pieces in list order. The zeroed set
// supplies the terminating entry that compare_node reads.
check_set walk_checkers(const position& pos) {
  check_set c{};
  const colour o = pos.side ^ 1;
  const square king = king_square(pos, pos.side);
  const square b = king - pawn_step[o];
  auto record = [&](square s, int direction) {
    c.squares[c.count] = s;
    c.directions[c.count] = direction;
    c.count++;
  };
  if (pos.cells[b + 1] == pawn_of_colour[o]) record(b + 1, 0);
  if (pos.cells[b - 1] == pawn_of_colour[o]) record(b - 1, 0);
  for (const int32_t* l = pos.piece_list[o] + 1; *l && c.count < 2; l++) {
    if (!walk_reaches(pos, *l, king)) continue;
    // Points from the king to the checker: a rook on e8 against a king on e1 has line step -16, so
    // 16 is stored.
    record(*l, (pos.cells[*l] & mask_slider) ? -line_step[king - *l] : 0);
  }
  return c;
}

// Played out on the board because en passant empties two cells of a line at once, which
// walk_pinned can't see. After the move pos.side is the opponent, so the king tested is the
// mover's.
bool en_passant_safe(position& pos, move m) {
  undo_record u;
  board_make_move(pos, m, u);
  const bool safe = !walk_attacked(pos, king_square(pos, pos.side ^ 1), pos.side);
  board_unmake_move(pos, m, u);
  return safe;
}

void add_pawn(strings& out, square f, square t) {
  const move m = make_move_code(f, t);
  if (!back_rank_flag[t]) {
    out.push_back(text(m));
    return;
  }
  for (int kind : {move_promote_queen, move_promote_knight, move_promote_rook, move_promote_bishop})
    out.push_back(text(static_cast<move>(m | kind)));
}

// Needs at least one checker. Moves come in the order king steps, captures of the checker by
// pawns, en passant and pieces, then blocks from the king outwards.
strings walk_evasions(position& pos, const check_set& checks, bool legal_only) {
  strings out;
  const colour s = pos.side, o = s ^ 1;
  const square king = king_square(pos, s);
  const int dir = pawn_step[s];
  const piece own_pawn = pawn_of_colour[s];
  for (const int32_t* j = king_steps; *j; j++) {
    // Stepping straight away from a slider stays in check, but walk_attacked would miss it since
    // the king still stands in the way: with a king on e4 and a rook on e8, e3 is skipped here.
    // Direction 0 matches no step.
    if (*j == -checks.directions[0] || *j == -checks.directions[1]) continue;
    const square t = king + *j;
    if ((pos.cells[t] & (s + 1)) || pos.cells[t] == cell_edge) continue;
    if (legal_only && walk_attacked(pos, t, o)) continue;
    out.push_back(text(make_move_code(king, t)));
  }
  if (checks.count >= 2) return out;
  const square x = checks.squares[0];
  // A pinned man is refused outright, even for moves along its pin line, since those can neither
  // take the checker nor block it.
  for (square f : {x - dir + 1, x - dir - 1})
    if (pos.cells[f] == own_pawn && !(legal_only && walk_pinned(pos, f, king))) add_pawn(out, f, x);
  const square ep = pos.en_passant;
  // Flipping bit 16 turns d6 into d5 or d3 into d4, the cell of the pawn that just moved two
  // ranks; en passant is an answer only when that pawn is the checker.
  if (ep && x == (ep ^ 16)) {
    for (square f : {ep - dir + 1, ep - dir - 1}) {
      if (pos.cells[f] != own_pawn) continue;
      const move m = make_move_code(f, ep, move_en_passant);
      if (!legal_only || en_passant_safe(pos, m)) out.push_back(text(m));
    }
  }
  for (const int32_t* l = pos.piece_list[s] + 1; *l; l++)
    if (walk_reaches(pos, *l, x) && !(legal_only && walk_pinned(pos, *l, king))) out.push_back(text(make_move_code(*l, x)));
  const int i = checks.directions[0];
  if (i == 0) return out;
  for (square y = king + i; y != x; y += i) {
    // 0 is no board square and stands for no pawn found. A double step needs the cell behind y
    // empty and y on the mover's fourth rank, row value 7.
    square from = 0;
    if (pos.cells[y - dir] == own_pawn)
      from = y - dir;
    else if (pos.cells[y - dir] == cell_empty && ((y >> 4) ^ rank_flip[s]) == 7 && pos.cells[y - 2 * dir] == own_pawn)
      from = y - 2 * dir;
    if (from && !(legal_only && walk_pinned(pos, from, king))) add_pawn(out, from, y);
    for (const int32_t* l = pos.piece_list[s] + 1; *l; l++)
      if (walk_reaches(pos, *l, y) && !(legal_only && walk_pinned(pos, *l, king)))
        out.push_back(text(make_move_code(*l, y)));
  }
  return out;
}

// Pseudo-legal moves to empty cells that check the enemy king: first discovered checks, then
// direct ones by the remaining pieces, then pawn pushes. Promotions and castling are left out.
strings walk_quiet_checks(const position& pos) {
  strings out;
  const int32_t* cells = pos.cells;
  const colour s = pos.side;
  const square king = king_square(pos, s ^ 1);
  const int dir = pawn_step[s];
  auto add = [&](square f, square t) { out.push_back(text(make_move_code(f, t))); };
  std::vector<square> candidates;
  for (const int32_t* l = pos.piece_list[s] + 1; *l; l++) {
    const square f = *l;
    if (!(cells[f] & attacker_mask[king - f]) || !(cells[f] & mask_slider)) continue;
    const int j = line_step[king - f];
    const square y = walk_to_man(pos, f, j);
    if ((cells[y] & (s + 1)) && walk_to_man(pos, y, j) == king) candidates.push_back(y);
  }
  for (square y : candidates) {
    const piece p = cells[y];
    const int g = line_step[king - y];
    if (p & mask_pawn) {
      const int rank = (y >> 4) ^ rank_flip[s];
      // Row 10 is the mover's seventh rank, where a push promotes. A push that stays on the line
      // opens nothing; one that leaves it can't return with the second step.
      if (rank == 10 || cells[y + dir] != cell_empty || line_step[king - (y + dir)] == g) continue;
      add(y, y + dir);
      if (rank == 5 && cells[y + 2 * dir] == cell_empty) add(y, y + 2 * dir);
    } else if (p & mask_slider) {
      // No line test is needed: a slider able to move along this line would already be checking
      // the king.
      for (const int32_t* j = steps_of_piece[p]; *j; j++)
        for (square t = y + *j; cells[t] == cell_empty; t += *j) add(y, t);
    } else {
      for (const int32_t* j = steps_of_piece[p]; *j; j++)
        if (cells[y + *j] == cell_empty && line_step[king - (y + *j)] != g) add(y, y + *j);
    }
  }
  for (const int32_t* l = pos.piece_list[s] + 1; *l; l++) {
    const square f = *l;
    bool candidate = false;
    for (square y : candidates) candidate |= y == f;
    if (candidate) continue;
    const piece p = cells[f];
    for (const int32_t* j = steps_of_piece[p]; *j; j++) {
      for (square t = f + *j; cells[t] == cell_empty; t += *j) {
        if (p & attacker_mask[king - t]) {
          // From t towards the king over empty cells; f itself blocks, as the cells stand.
          const int k = attack_step[king - t];
          square g = t + k;
          while (g != king && cells[g] == cell_empty) g += k;
          if (g == king) add(f, t);
        }
        if (!(p & mask_slider)) break;
      }
    }
  }
  // c is a cell from which a pawn attacks the king. The pawns start one file aside and two or
  // three ranks away, on no line to the king, so none of them was a candidate and no move repeats.
  for (square c : {king - dir + 1, king - dir - 1}) {
    if (cells[c - dir] == pawn_of_colour[s]) {
      if (cells[c] == cell_empty) add(c - dir, c);
    } else if (cells[c - 2 * dir] == pawn_of_colour[s] && (((c - 2 * dir) >> 4) ^ rank_flip[s]) == 5 &&
               cells[c - dir] == cell_empty && cells[c] == cell_empty) {
      add(c - 2 * dir, c);
    }
  }
  return out;
}

// Leaves pos as it found it. A failed ASSERT returns only from this call, so callers look at
// HasFailure to stop as well.
void compare_node(position& pos, int depth, const std::string& where) {
  check_set fast;
  board_checkers(pos, fast);
  const check_set slow = walk_checkers(pos);
  ASSERT_EQ(fast.count, slow.count) << where;
  for (int i = 0; i <= fast.count; i++) {  // the records, then the terminating 0
    EXPECT_EQ(fast.squares[i], slow.squares[i]) << i << " " << where;
    EXPECT_EQ(fast.directions[i], slow.directions[i]) << i << " " << where;
  }
  if (fast.count) {
    move_list list;
    for (bool legal_only : {true, false}) {
      const strings expected = walk_evasions(pos, fast, legal_only);
      EXPECT_FALSE(movegen_evasions(list, pos, fast, legal_only, false));
      EXPECT_EQ(texts(list), expected) << "legal only " << legal_only << " " << where;
      EXPECT_EQ(movegen_evasions(list, pos, fast, legal_only, true), !expected.empty()) << where;
    }
  } else {
    move_list list;
    list.count = 0;
    movegen_quiet_checks(list, pos);
    EXPECT_EQ(texts(list), walk_quiet_checks(pos)) << where;
    movegen_all(list, pos);
    for (int i = 0; i < list.count; i++) {
      const move m = list.moves[i];
      if (move_kind(m) != 0) continue;
      const square f = move_from(m), t = move_to(m), king = king_square(pos, pos.side);
      // The king still standing on f hides no slider, as this branch runs only without check. A
      // pinned man is safe while it stays on its line, where the step towards the king is the same
      // before and after.
      const bool safe = f == king ? !walk_attacked(pos, t, pos.side ^ 1)
                                  : !walk_pinned(pos, f, king) || line_step[king - t] == line_step[king - f];
      EXPECT_EQ(move_keeps_king_safe(m, pos), safe) << text(m) << " " << where;
    }
  }
  // The search's check test of a move, against playing it.
  {
    move_list all;
    movegen_all(all, pos);
    for (int i = 0; i < all.count; i++) {
      const move m = all.moves[i];
      undo_record u;
      board_make_move(pos, m, u);
      // The side has changed: pos.side is now the player who may be in check. The move is taken
      // back before move_gives_check, which judges it from the position before.
      const bool check = walk_attacked(pos, king_square(pos, pos.side), pos.side ^ 1);
      const bool legal = !walk_attacked(pos, king_square(pos, pos.side ^ 1), pos.side);
      board_unmake_move(pos, m, u);
      // An illegal move (a king stepping next to the other) need not be judged.
      if (legal) {
        EXPECT_EQ(move_gives_check(pos, m), check) << text(m) << " " << where;
      }
    }
  }
  for (int i = 0; i < 64; i++)
    for (colour c : {white, black})
      EXPECT_EQ(square_attacked(pos, square_of_index[i], c), walk_attacked(pos, square_of_index[i], c))
          << "square " << i << " colour " << c << " " << where;
  if (depth == 0 || ::testing::Test::HasFailure()) return;
  move_list all;
  movegen_all(all, pos);
  for (int i = 0; i < all.count; i++) {
    undo_record u;
    board_make_move(pos, all.moves[i], u);
    if (!walk_attacked(pos, king_square(pos, pos.side ^ 1), pos.side))
      compare_node(pos, depth - 1, where + " " + text(all.moves[i]));
    board_unmake_move(pos, all.moves[i], u);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

TEST(ChecksOrder, GeneratorsMatchCellWalksOnPerftPositions) {
  board_test::init_tables();
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  const auto cases = board_test::read_perft_file(path);
  // An unreadable or shortened file would otherwise pass with few or no positions compared.
  ASSERT_GE(cases.size(), 127u);
  for (const auto& c : cases) {
    auto pos = from_fen(c.fen);
    compare_node(*pos, 2, c.fen);
    if (::testing::Test::HasFailure()) return;
  }
}

// Men whose line to the king, or to the checker, passes the squares the test must walk.
TEST(ChecksOrder, HandPickedLines) {
  board_test::init_tables();
  const char* fens[] = {
      "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1",
      "3qk3/8/8/1b6/8/3B4/6R1/r2K3r w - - 0 1",       // a double check along the rank
      "4k3/4r3/8/8/b7/1P6/2N5/3K4 w - - 0 1",          // a pinned knight on the diagonal
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "1k6/8/8/q2pP2K/8/8/8/8 w - d6 0 1",             // en passant along the rank of the king
      "4k3/8/8/2b5/8/8/5PPP/4K1NR w K - 0 1",
      "7k/8/5n2/8/3B4/8/1Q6/K7 b - - 0 1",
  };
  // Two plies from each position also bring in the pins and checks that moves of both sides
  // create.
  for (const char* fen : fens) {
    auto pos = from_fen(fen);
    compare_node(*pos, 2, fen);
    if (::testing::Test::HasFailure()) return;
  }
}
