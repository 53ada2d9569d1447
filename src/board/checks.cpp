// SPDX-License-Identifier: GPL-3.0-or-later
// Quiet moves that give check, found from the geometry of the enemy king.
#include "board/evasions.h"

#include <bit>
#include <initializer_list>

#include "board/make_move.h"
#include "board/move_append.h"
#include "board/position.h"
#include "board/rays.h"

namespace {

// Bounded like the other generators: only crowded set-up positions come near the end.
inline void add(move_list& list, square from, square to) { move_append::add_move<true>(list, from, to); }

// The squares of `wanted` that a slider on f reaches along the direction, up to the first man
// (`wanted` holds empty squares only, so the man's own square is never among them).
inline uint64_t reached_on_ray(uint64_t occupied, square f, int direction, uint64_t wanted) {
  const uint64_t ray = ray_mask(f, direction);
  const uint64_t hits = ray & wanted;
  const uint64_t blockers = ray & occupied;
  if (hits == 0 || blockers == 0) return hits;
  // A rising ray keeps the squares below its first man, a falling one those above it.
  if (direction >= 4) return hits & ((blockers & (0 - blockers)) - 1);
  return hits & (~uint64_t{0} << (63 - std::countl_zero(blockers)));
}

}  // namespace

void movegen_quiet_checks(move_list& list, const position& pos) {
  const int32_t* cells = pos.cells;
  colour s = pos.side, o = s ^ 1;
  int own = s + 1;
  square king = king_square(pos, o);
  int dir = pawn_step[s];

  // Men of the side to move that alone stand between one of its sliders and the enemy king.
  square candidates[9];
  int candidate_count = 0;
  const uint64_t occupied = pos.occupied;
  if (sliders_on_lines(pos, king, s)) {
    for (const int32_t* l = pos.piece_list[s] + 1; *l; l++) {
      square f = *l;
      piece p = cells[f];
      if (!(p & attacker_mask[king - f]) || !(p & mask_slider)) continue;
      int direction = line_direction(king - f);
      square y = line_stop(occupied, f, direction);
      if (!(cells[y] & own)) continue;
      if (line_stop(occupied, y, direction) == king && candidate_count < 8) candidates[candidate_count++] = y;
    }
  }
  candidates[candidate_count] = 0;

  for (int c = 0; c < candidate_count; c++) {
    square y = candidates[c];
    piece p = cells[y];
    const int line = line_direction(king - y);
    if (p & mask_pawn) {
      int rank = (y >> 4) ^ rank_flip[s];
      if (rank == 10) continue;
      if (cells[y + dir] == cell_empty && line_direction(king - (y + dir)) != line) {
        add(list, y, y + dir);
        if (rank == 5 && cells[y + 2 * dir] == cell_empty) add(list, y, y + 2 * dir);
      }
    } else if (p & mask_slider) {
      for (const int32_t* j = steps_of_piece[p]; *j; j++)
        for (square t = y + *j; cells[t] == cell_empty; t += *j) add(list, y, t);
    } else {
      for (const int32_t* j = steps_of_piece[p]; *j; j++) {
        square t = y + *j;
        if (cells[t] == cell_empty && line_direction(king - t) != line) add(list, y, t);
      }
    }
  }

  // The empty squares from which a bishop, or a rook, would attack the enemy king (only needed
  // when the side has a slider).
  uint64_t diagonal_checks = 0, straight_checks = 0;
  const uint64_t* sets = pos.kind_set + s;
  if (sets[kind_white_bishop] | sets[kind_white_rook] | sets[kind_white_queen]) {
    for (int direction : bishop_directions) diagonal_checks |= reached_on_ray(occupied, king, direction, ~occupied);
    for (int direction : rook_directions) straight_checks |= reached_on_ray(occupied, king, direction, ~occupied);
  }
  const uint64_t knight_checks = knight_reach(king) & ~occupied;
  for (const int32_t* l = pos.piece_list[s] + 1; *l; l++) {
    square f = *l;
    bool is_candidate = false;
    for (int c = 0; c < candidate_count; c++) is_candidate |= candidates[c] == f;
    if (is_candidate) continue;
    piece p = cells[f];
    if (p & mask_slider) {
      // A slider's check squares lie on its lines; those on none of them are passed over, and so
      // are the directions that meet none (the directions ascend as the step list does).
      const uint64_t diagonal = (p & flag_bishop) ? diagonal_checks : 0;
      const uint64_t straight = (p & flag_rook) ? straight_checks : 0;
      const uint64_t checking = diagonal | straight;
      if (!(slider_lines(p, f) & checking)) continue;
      for (int directions = ((p & flag_bishop) ? 0xA5 : 0) | ((p & flag_rook) ? 0x5A : 0); directions;
           directions &= directions - 1) {
        const int direction = std::countr_zero(static_cast<unsigned>(directions));
        // The squares are taken nearest first, as a walk along the step meets them.
        for (uint64_t hits = reached_on_ray(occupied, f, direction, checking); hits;) {
          const square t = nearest_on_ray(hits, direction);
          hits ^= square_bit(t);
          add(list, f, t);
        }
      }
    } else {
      // A knight: the empty squares a jump from the enemy king, in the order of the step list
      // (ascending steps reach ascending squares).
      for (uint64_t hits = knight_reach(f) & knight_checks; hits; hits &= hits - 1)
        add(list, f, square_of_index[std::countr_zero(hits)]);
    }
  }

  piece own_pawn = pawn_of_colour[s];
  for (square c : {king - dir + 1, king - dir - 1}) {
    if (cells[c - dir] == own_pawn) {
      if (cells[c] == cell_empty) add(list, c - dir, c);
    } else if (cells[c - 2 * dir] == own_pawn && (((c - 2 * dir) >> 4) ^ rank_flip[s]) == 5 &&
               cells[c - dir] == cell_empty && cells[c] == cell_empty) {
      add(list, c - 2 * dir, c);
    }
  }
}

bool move_checks_when_played(position& pos, move m) {
  undo_record undo;
  board_make_move(pos, m, undo);
  colour mover = pos.side ^ 1;
  bool check = square_attacked(pos, king_square(pos, pos.side), mover);
  board_unmake_move(pos, m, undo);
  return check;
}

void movelist_add_if_check(move_list& list, move m, position& pos) {
  if (move_checks_when_played(pos, m)) move_append::add<true>(list, m);
}

void movegen_checks_and_castles(move_list& list, position& pos) {
  list.count = 0;
  movegen_quiet_checks(list, pos);
  move_list castles;
  castles.count = 0;
  movegen_castles(castles, pos);
  for (int i = 0; i < castles.count; i++) movelist_add_if_check(list, castles.moves[i], pos);
}
