// SPDX-License-Identifier: GPL-3.0-or-later
// Moves that answer a check, and the checkmate test.
#include "board/evasions.h"

#include <bit>
#include <initializer_list>

#include "board/move_append.h"
#include "board/position.h"

namespace {

using move_append::add_pawn_move;

inline bool pinned(const position& pos, square f, square king, int enemy_flag) {
  return pin_step(pos, f, king, enemy_flag) != 0;
}

}  // namespace

// At most 8 king moves, 8 pawn captures of the checker (promotions), 2 en passant, 15 piece
// captures and 6 interposition squares of 19 moves each: 147, well inside the list.
bool movegen_evasions(move_list& list, const position& pos, const check_set& checks, bool legal_only,
                      bool stop_at_first) {
  const int32_t* cells = pos.cells;
  colour s = pos.side, o = s ^ 1;
  int enemy = o + 1;
  square king = king_square(pos, s);
  int dir = pawn_step[s];
  piece own_pawn = pawn_of_colour[s];
  list.count = 0;

  // King steps ascend with the square index, so the lowest bit first keeps the step order. A
  // step straight away from a sliding checker stays on its line (direction 0 leaves nothing out).
  const uint64_t own_men = men_of_colour(pos, s);
  const uint64_t away = ray_mask(king, direction_of_step(-checks.directions[0])) |
                        ray_mask(king, direction_of_step(-checks.directions[1]));
  const int king_from = index_of_square[king] << 6;
  for (uint64_t steps = king_reach(king) & ~own_men & ~away; steps; steps &= steps - 1) {
    const int to = std::countr_zero(steps);
    if (legal_only && square_attacked(pos, square_of_index[to], o)) continue;
    if (stop_at_first) return true;
    list.moves[list.count++] = static_cast<move>(king_from | to);
  }
  if (checks.count >= 2) return false;

  square x = checks.squares[0];
  // The pawn on the higher file (the higher square) first.
  for (uint64_t pawns = pawn_attackers(pos, x, s); pawns;) {
    const int index = 63 - std::countl_zero(pawns);
    pawns ^= uint64_t{1} << index;
    const square f = square_of_index[index];
    if (legal_only && pinned(pos, f, king, enemy)) continue;
    if (stop_at_first) return true;
    add_pawn_move<false>(list, f, x);
  }

  // En passant answers only a check by the pawn that has just advanced two squares. Taking it
  // empties two squares, so its safety is judged as if played (a slider behind either pawn).
  square ep = pos.en_passant;
  if (ep && x == (ep ^ 16)) {
    square eb = ep - dir;
    for (square f : {eb + 1, eb - 1}) {
      if (cells[f] != own_pawn) continue;
      move m = make_move_code(f, ep, move_en_passant);
      if (legal_only && !en_passant_keeps_king_safe(m, pos)) continue;
      if (stop_at_first) return true;
      list.moves[list.count++] = m;
    }
  }

  // The pieces that could reach the checker, or a square between it and the king, on an empty
  // board, in list order; a pinned piece never answers a check, so it is left out at once.
  const int i = checks.directions[0];
  const bool blocks = i != 0 && king + i != x;
  uint64_t targets = square_bit(x);
  if (blocks) targets |= squares_between(king, x, direction_of_step(i));
  square movers[32];
  int mover_count = 0;
  for (const int32_t* l = pos.piece_list[s] + 1; *l; l++) {
    const square f = *l;
    const piece p = cells[f];
    const uint64_t reach = (p & flag_knight) ? knight_reach(f) : slider_lines(p, f);
    if (!(reach & targets)) continue;
    if (legal_only && pinned(pos, f, king, enemy)) continue;
    movers[mover_count++] = f;
  }

  for (int k = 0; k < mover_count; k++) {
    const square f = movers[k];
    if (!man_reaches(pos, f, x)) continue;
    if (stop_at_first) return true;
    list.moves[list.count++] = make_move_code(f, x);
  }

  if (!blocks) return false;
  for (square y = king + i; y != x; y += i) {
    square from = 0;
    if (cells[y - dir] == own_pawn) {
      from = y - dir;
    } else if (cells[y - dir] == cell_empty && ((y >> 4) ^ rank_flip[s]) == 7 && cells[y - 2 * dir] == own_pawn) {
      from = y - 2 * dir;
    }
    if (from && !(legal_only && pinned(pos, from, king, enemy))) {
      if (stop_at_first) return true;
      add_pawn_move<false>(list, from, y);
    }
    for (int k = 0; k < mover_count; k++) {
      const square f = movers[k];
      if (!man_reaches(pos, f, y)) continue;
      if (stop_at_first) return true;
      list.moves[list.count++] = make_move_code(f, y);
    }
  }
  return false;
}

bool board_checkmated(const position& pos) {
  check_set checks;
  board_checkers(pos, checks);
  if (checks.count == 0) return false;
  move_list scratch;
  return !movegen_evasions(scratch, pos, checks, true, true);
}
