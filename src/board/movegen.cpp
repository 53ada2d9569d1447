// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/movegen.h"

#include <bit>
#include <type_traits>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/evasions.h"
#include "board/move_append.h"
#include "board/position.h"
#include "board/rays.h"

namespace {

// Most moves one man can have: a pawn 12 (two capture and one push promotions), a knight 8,
// a bishop 13, a rook 14, a queen 27, the king 8 plus two castles.
constexpr int most_moves_of_type[6] = {12, 8, 13, 14, 27, 10};

// Whether the side to move's moves fit in the list whatever they are. Only set-up positions
// crowded with pieces (many queens) fail it; their lists are filled with a bounds check.
bool fits_unchecked(const move_list& list, const position& pos) {
  const int32_t* kinds = pos.kind_count + pos.side;
  int most = 2;  // en passant
  for (int type = 0; type < 6; type++) most += kinds[2 * type] * most_moves_of_type[type];
  return list.count + most <= move_list_size;
}

using move_append::add_code_if;
using move_append::add_move;
using move_append::add_move_if;
using move_append::add_pawn_move;

inline int relative_rank(square s, colour c) { return (s >> 4) ^ rank_flip[c]; }

template <bool checked>
void en_passant_captures(move_list& list, const position& pos, square target) {
  square b = target - pawn_step[pos.side];
  piece pawn = pawn_of_colour[pos.side];
  if (pos.cells[b + 1] == pawn) add_move<checked>(list, b + 1, target, move_en_passant);
  if (pos.cells[b - 1] == pawn) add_move<checked>(list, b - 1, target, move_en_passant);
}

// The castles of the side to move, short before long: the right held, the squares the king and
// the rook cross empty, and the squares the king passes not attacked. The target square is
// tested with the other king moves (move_keeps_king_safe).
template <bool checked>
void castles(move_list& list, const position& pos) {
  const colour s = pos.side;
  for (int right = 2 * s; right < 2 * s + 2; right++) {
    if (!(pos.castle_rights & (1 << right))) continue;
    const castle_rule& rule = pos.castling.rules[right];
    if (pos.occupied & rule.must_be_empty) continue;
    const int32_t* passing = rule.passing;
    while (*passing && !square_attacked(pos, *passing, s ^ 1)) passing++;
    if (*passing == 0) move_append::add<checked>(list, rule.code);
  }
}

// The empty squares from f along the step, in walking order, up to the first man or the edge.
template <bool checked>
inline void ray_quiets(move_list& list, const int32_t* cells, square f, int step) {
  for (square t = f + step; cells[t] == cell_empty; t += step) add_move<checked>(list, f, t);
}

template <bool checked>
void quiets(move_list& list, const position& pos) {
  const int32_t* cells = pos.cells;
  colour s = pos.side;
  for (const int32_t* l = pos.piece_list[s]; *l; l++) {
    square f = *l;
    piece p = cells[f];
    const int32_t* steps = steps_of_piece[p];
    if (p & mask_slider) {
      for (; *steps; steps++) ray_quiets<checked>(list, cells, f, *steps);
    } else {
      // Knight and king: written every time, counted when the square is empty (no branch).
      for (; *steps; steps++) add_move_if<checked>(list, cells[f + *steps] == cell_empty, f, f + *steps);
    }
  }
  int dir = pawn_step[s];
  for (const int32_t* l = pos.pawn_list[s]; *l; l++) {
    square f = *l;
    if (relative_rank(f, s) == 10) continue;
    if (cells[f + dir] == cell_empty) {
      add_move<checked>(list, f, f + dir);
      if (relative_rank(f, s) == 5 && cells[f + 2 * dir] == cell_empty) add_move<checked>(list, f, f + 2 * dir);
    }
  }
}

// Most captures and promotions one side can have: eight for a piece (one per line or jump),
// twelve for a pawn (two captures and a push, each a four-way promotion), with at most eight
// pawns among the sixteen men.
constexpr int most_captures = 8 * 8 + 8 * 12;

// The square index of the first man along the direction from f. On an empty ray it is the far
// corner's index instead (h8 for the rising directions, a1 for the others): that square is
// then either off the ray or an empty square of it, so it never passes the ray's enemy test.
template <int direction>
inline int first_man_index(uint64_t occupied, square f) {
  const uint64_t hits = ray_mask(f, direction) & occupied;
  if constexpr (direction >= 4)
    return std::countr_zero(hits | (uint64_t{1} << 63));
  else
    return 63 ^ std::countl_zero(hits | 1);
}

// A slider's capture along one direction: the first man there, when it is an enemy.
template <bool checked, int direction>
inline void ray_capture(move_list& list, uint64_t occupied, uint64_t enemies, square f, move from_code) {
  const int t = first_man_index<direction>(occupied, f);
  add_code_if<checked>(list, ((ray_mask(f, direction) & enemies) >> t) & 1, static_cast<move>(from_code | t));
}

// A slider's captures: the first man along each of its directions, in step-list order, when
// it is an enemy.
template <bool checked, int... directions>
inline void slider_captures(move_list& list, uint64_t occupied, uint64_t enemies, square f, move from_code) {
  (ray_capture<checked, directions>(list, occupied, enemies, f, from_code), ...);
}

// A slider's moves, direction by direction in step-list order: the empty squares, then the
// capture that ends the line.
template <bool checked, int... directions>
inline void slider_moves(move_list& list, const position& pos, uint64_t enemies, square f, move from_code) {
  auto one = [&](auto direction_constant) {
    constexpr int direction = decltype(direction_constant)::value;
    ray_quiets<checked>(list, pos.cells, f, step_of_direction[direction]);
    ray_capture<checked, direction>(list, pos.occupied, enemies, f, from_code);
  };
  (one(std::integral_constant<int, directions>{}), ...);
}

// The first man along each of the directions from f, as a set.
template <int... directions>
inline uint64_t first_men(uint64_t occupied, square f) {
  uint64_t firsts = 0;
  auto one = [&](auto direction_constant) {
    constexpr int direction = decltype(direction_constant)::value;
    const uint64_t ray = ray_mask(f, direction);
    const uint64_t hits = ray & occupied;
    if constexpr (direction >= 4)
      firsts |= hits & (0 - hits);
    else
      firsts |= (uint64_t{1} << (63 ^ std::countl_zero(hits | 1))) & ray;
  };
  (one(std::integral_constant<int, directions>{}), ...);
  return firsts;
}

// A slider's captures. Most sliders have none, and one capture needs no ordering; only a man
// with several walks its directions in step-list order.
template <bool checked, int... directions>
inline void slider_captures_if_any(move_list& list, uint64_t occupied, uint64_t enemies, square f, move from_code) {
  const uint64_t targets = first_men<directions...>(occupied, f) & enemies;
  if (targets == 0) return;
  if ((targets & (targets - 1)) == 0) {
    move_append::add<checked>(list, static_cast<move>(from_code | std::countr_zero(targets)));
    return;
  }
  slider_captures<checked, directions...>(list, occupied, enemies, f, from_code);
}

// One pawn's two captures, the lower file first.
template <bool checked>
inline void pawn_takes(move_list& list, const int32_t* cells, square f, int dir, int enemy) {
  if (cells[f + dir - 1] & enemy) add_pawn_move<checked>(list, f, f + dir - 1);
  if (cells[f + dir + 1] & enemy) add_pawn_move<checked>(list, f, f + dir + 1);
}

// One pawn's captures, then its promotion push.
template <bool checked>
inline void pawn_captures(move_list& list, const position& pos, square f, int enemy) {
  const int32_t* cells = pos.cells;
  const int dir = pawn_step[pos.side];
  pawn_takes<checked>(list, cells, f, dir, enemy);
  if (back_rank_flag[f + dir] && cells[f + dir] == cell_empty) add_pawn_move<checked>(list, f, f + dir);
}

// A knight's or king's moves onto the target squares. Their steps rise with the square index,
// so the targets come lowest bit first in the order of the step list.
template <bool checked>
inline void leaper_moves(move_list& list, uint64_t targets, move from_code) {
  for (; targets; targets &= targets - 1)
    move_append::add<checked>(list, static_cast<move>(from_code | std::countr_zero(targets)));
}

// The reach of a knight or king on f.
inline uint64_t leaper_reach(piece p, square f) { return (p & flag_king) ? king_reach(f) : knight_reach(f); }

constexpr uint64_t file_a_set = 0x0101010101010101;
constexpr uint64_t file_h_set = 0x8080808080808080;

// The pawns of the side to move that have a capture or a promotion push.
inline uint64_t busy_pawns(const position& pos, uint64_t enemies) {
  const uint64_t pawns = pos.kind_set[kind_white_pawn + pos.side];
  if (pos.side == white)
    return (pawns & ~file_a_set & (enemies >> 7)) | (pawns & ~file_h_set & (enemies >> 9)) |
           (pawns & 0x00FF000000000000 & ~(pos.occupied >> 8));
  return (pawns & ~file_a_set & (enemies << 9)) | (pawns & ~file_h_set & (enemies << 7)) |
         (pawns & 0xFF00 & ~(pos.occupied << 8));
}

template <bool checked>
void captures(move_list& list, const position& pos) {
  const int32_t* cells = pos.cells;
  colour s = pos.side;
  int enemy = (s ^ 1) + 1;
  const uint64_t enemies = men_of_colour(pos, s ^ 1);
  const uint64_t occupied = pos.occupied;
  for (const int32_t* l = pos.piece_list[s]; *l; l++) {
    square f = *l;
    piece p = cells[f];
    const move from_code = static_cast<move>(square_index_of(f) << 6);
    if (p & mask_slider) {
      // A slider with no enemy anywhere on its lines has nothing to take.
      if (!(slider_lines(p, f) & enemies)) continue;
      switch (p & mask_slider) {
        case flag_bishop: slider_captures_if_any<checked, 0, 2, 5, 7>(list, occupied, enemies, f, from_code); break;
        case flag_rook: slider_captures_if_any<checked, 1, 3, 4, 6>(list, occupied, enemies, f, from_code); break;
        default: slider_captures_if_any<checked, 0, 1, 2, 3, 4, 5, 6, 7>(list, occupied, enemies, f, from_code); break;
      }
    } else {
      leaper_moves<checked>(list, leaper_reach(p, f) & enemies, from_code);
    }
  }
  // Most pawns have nothing to take and no promotion: only the others are looked at, in the
  // order of the pawn list.
  const uint64_t busy = busy_pawns(pos, enemies);
  if (busy == 0) return;
  if ((busy & (busy - 1)) == 0) {
    pawn_captures<checked>(list, pos, square_of_index[std::countr_zero(busy)], enemy);
    return;
  }
  for (const int32_t* l = pos.pawn_list[s]; *l; l++)
    if (busy & square_bit(*l)) pawn_captures<checked>(list, pos, *l, enemy);
}

// Every piece and pawn move but castles and en passant, man by man: the quiet moves and the
// captures of captures() interleaved in step-list order, each pawn's captures before its pushes.
template <bool checked>
void basic(move_list& list, const position& pos) {
  const colour s = pos.side;
  const uint64_t own = men_of_colour(pos, s);
  const uint64_t enemies = pos.occupied & ~own;
  for (const int32_t* l = pos.piece_list[s]; *l; l++) {
    const square f = *l;
    const move from_code = static_cast<move>(square_index_of(f) << 6);
    const piece p = pos.cells[f];
    switch (p & (mask_slider | flag_knight | flag_king)) {
      case flag_bishop: slider_moves<checked, 0, 2, 5, 7>(list, pos, enemies, f, from_code); break;
      case flag_rook: slider_moves<checked, 1, 3, 4, 6>(list, pos, enemies, f, from_code); break;
      case mask_slider: slider_moves<checked, 0, 1, 2, 3, 4, 5, 6, 7>(list, pos, enemies, f, from_code); break;
      default: leaper_moves<checked>(list, leaper_reach(p, f) & ~own, from_code); break;
    }
  }
  const int32_t* cells = pos.cells;
  const int dir = pawn_step[s];
  const int enemy = (s ^ 1) + 1;
  for (const int32_t* l = pos.pawn_list[s]; *l; l++) {
    square f = *l;
    pawn_takes<checked>(list, cells, f, dir, enemy);
    if (cells[f + dir] == cell_empty) {
      add_pawn_move<checked>(list, f, f + dir);
      if (relative_rank(f, s) == 5 && cells[f + 2 * dir] == cell_empty) add_move<checked>(list, f, f + 2 * dir);
    }
  }
}

// Runs a generator without bound checks when `fits` says the list has room for every move it
// may append, and with them otherwise: generate is called with std::false_type or std::true_type
// for its `checked` argument.
template <typename Generate>
inline void generate_bounded(bool fits, Generate generate) {
  if (fits) {
    generate(std::false_type{});
  } else {
    generate(std::true_type{});
  }
}

}  // namespace

void movegen_basic(move_list& list, const position& pos) {
  generate_bounded(fits_unchecked(list, pos), [&](auto checked) { basic<decltype(checked)::value>(list, pos); });
}

void movegen_all(move_list& list, const position& pos) {
  list.count = 0;
  generate_bounded(fits_unchecked(list, pos), [&](auto checked) {
    constexpr bool bounded = decltype(checked)::value;
    basic<bounded>(list, pos);
    if (pos.en_passant) en_passant_captures<bounded>(list, pos, pos.en_passant);
    castles<bounded>(list, pos);
  });
}

void movegen_castles(move_list& list, const position& pos) { castles<true>(list, pos); }

void movegen_en_passant(move_list& list, const position& pos, square target) {
  en_passant_captures<true>(list, pos, target);
}

void movegen_quiets(move_list& list, const position& pos) {
  generate_bounded(fits_unchecked(list, pos), [&](auto checked) { quiets<decltype(checked)::value>(list, pos); });
}

void movegen_captures(move_list& list, const position& pos) {
  generate_bounded(list.count + most_captures <= move_list_size,
                   [&](auto checked) { captures<decltype(checked)::value>(list, pos); });
}

bool move_is_pseudo_legal(move m, const position& pos) {
  if (m & 0xF000) {
    move_list scratch;
    movegen_all(scratch, pos);
    return move_list_contains(scratch, m);
  }
  const int32_t* cells = pos.cells;
  colour s = pos.side;
  int own = s + 1;
  square f = move_from(m), t = move_to(m);
  piece p = cells[f];
  if (!(p & own) || (cells[t] & own)) return false;
  if (!(p & mask_pawn)) return man_reaches(pos, f, t);
  if (back_rank_flag[t]) return false;
  int dir = pawn_step[s];
  int d = t - f;
  if (cells[t] != cell_empty) return d == dir - 1 || d == dir + 1;
  if (d == dir) return true;
  if (d == 2 * dir) return relative_rank(f, s) == 5 && cells[f + dir] == cell_empty;
  return false;
}

bool en_passant_keeps_king_safe(move m, const position& pos) {
  const int32_t* cells = pos.cells;
  colour s = pos.side, o = s ^ 1;
  square king = king_square(pos, s);
  square f = move_from(m), t = move_to(m), taken = t ^ 16;
  // The men as they stand after the capture: f and the taken pawn's square empty, t occupied.
  const uint64_t occupied_after = (pos.occupied & ~(square_bit(f) | square_bit(taken))) | square_bit(t);
  square b = king - pawn_step[o];
  piece enemy_pawn = pawn_of_colour[o];
  if ((cells[b + 1] == enemy_pawn && b + 1 != taken) || (cells[b - 1] == enemy_pawn && b - 1 != taken))
    return false;
  for (const int32_t* l = pos.piece_list[o]; *l; l++) {
    square a = *l;
    if (!(cells[a] & attacker_mask[king - a])) continue;
    if (!(squares_between(a, king, line_direction(king - a)) & occupied_after)) return false;
  }
  return true;
}

bool move_keeps_king_safe(move m, const position& pos) {
  colour s = pos.side, o = s ^ 1;
  if (move_kind(m) == move_en_passant) return en_passant_keeps_king_safe(m, pos);
  square f = move_from(m), t = move_to(m);
  square king = king_square(pos, s);
  if (f == king) return move_kind(m) == move_castle ? castle_target_safe(pos, m) : !square_attacked(pos, t, o);
  // A pinned man may only move along the line of the pin, on the king's side of the pinner.
  int j = pin_step(pos, f, king, o + 1);
  return j == 0 || line_step[king - t] == j;
}

void movelist_keep_if(move_list& list, const position& pos, move_test test, bool wanted) {
  int write = 0;
  for (int read = 0; read < list.count; read++) {
    if (test(list.moves[read], pos) == wanted) {
      list.moves[write] = list.moves[read];
      list.scores[write] = list.scores[read];
      write++;
    }
  }
  list.count = write;
}

void movegen_legal(move_list& list, const position& pos) {
  check_set checks;
  board_checkers(pos, checks);
  if (checks.count) {
    movegen_evasions(list, pos, checks, true, false);
    return;
  }
  movegen_all(list, pos);
  movelist_keep_if(list, pos, move_keeps_king_safe, true);
}
