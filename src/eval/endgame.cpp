// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/endgame.h"

#include <cstdlib>

#include "board/attacks.h"

namespace {

// Normalised squares used by the rules (the pawn runs up the a- to d-file).
constexpr square sq_a7 = 164, sq_b7 = 165, sq_c7 = 166, sq_d7 = 167, sq_e7 = 168, sq_g7 = 170, sq_h7 = 171;

// Judges small endings by fixed rules on a 16-wide board: a square's low four bits are its file
// and the next four its rank, both running from 4 to 11. draw_recognise gets an ending code from
// material_probe, mirrors the squares where a pawn rule needs it, and answers yes or no.
// scale_rules_apply first tests each colour's pawns on the real board, then picks one rule by
// ending code and feeds it the list from endgame_squares. The pawn rules rely on that mirroring:
// called with raw squares of a black or king-side pawn, they would look the wrong way.
constexpr int file_of(square s) { return s & 15; }
constexpr int rank_of(square s) { return s >> 4; }
constexpr int file_a = 4, file_b = 5, file_c = 6, file_d = 7, file_h = 11;
constexpr square promotion_square(square pawn) { return file_of(pawn) + 176; }

// File offsets span only -7 to 7, less than a row of 16, so the signed difference a - b fits just
// one pair of file and rank offsets and can index a table.
inline int distance(square a, square b) { return king_distance[a - b]; }

// Whether the bishop on b reaches some square of the pawn's path before the king on k blocks it.
bool bishop_covers_path(square pawn, square bishop, square blocker) {
  for (square q = pawn + 16; q <= promotion_square(pawn); q += 16) {
    if (q == bishop) return true;
    if ((attacker_mask[q - bishop] & flag_bishop) == 0) continue;
    const int step = attack_step[q - bishop];
    // The attack test puts q on this line, so the walk ends. Only blocker can cut it short; a
    // blocker standing on q itself still counts as covered, since the walk reaches q.
    square s = bishop + step;
    while (s != q && s != blocker) s += step;
    if (s == q) return true;
  }
  return false;
}

bool knight_stops_pawn(square pawn, square knight) {
  square last = promotion_square(pawn);
  if (file_of(pawn) == file_a || file_of(pawn) == file_h) last -= 16;  // guarding only the corner does not hold a rook pawn
  // For a pawn on a7, last has become the pawn's own square, so the loop never runs and the answer
  // is false.
  for (square q = pawn + 16; q <= last; q += 16) {
    if (q == knight || (attacker_mask[q - knight] & flag_knight)) return true;
  }
  return false;
}

bool knight_pawn_corner_drawn(square pawn, square weak_king) {
  return pawn == sq_a7 && distance(weak_king, sq_a8) <= 1;
}

// Knows only pawns on a7 and c7. Each strong king placement sets a margin, and the ending is drawn
// when the weak king is farther than that from the promotion square. With the king on b8, the pawn
// on a7 and the defender to move, the margin is 4: distance 5 draws, 4 does not.
bool queen_pawn_drawn(square king, square pawn, square weak_king, square queen, bool defender_to_move) {
  const auto on_file = [](square s, int file) { return file_of(s) == file; };
  int margin;
  if (pawn == sq_a7) {
    if (king == sq_b7 || king == sq_b8) {
      margin = defender_to_move ? 4 : 3;
    } else if (king == sq_c7 || king == sq_c8) {
      if (queen == sq_a8 || (defender_to_move && !on_file(queen, file_b))) return false;
      margin = 4;
    } else if (king == sq_a8) {
      if (defender_to_move && !on_file(queen, file_b)) return false;
      margin = 4;
    } else {
      return false;
    }
    return margin < distance(weak_king, sq_a8);
  }
  if (pawn == sq_c7) {
    // The queen checks along the line through the king and the pawn.
    const int aligned = king - pawn == line_step[pawn - queen] ? 1 : 0;
    // The pawn side's move lowers the margin by one, so a weak king one step nearer is already too
    // late. With the king on b7 and no alignment, the margin is 2 then, and 3 when the defender
    // moves.
    const int pawn_side_to_move = defender_to_move ? 0 : 1;
    if (king == sq_a7 || king == sq_a8) {
      if (queen == sq_c8 || (defender_to_move && !on_file(queen, file_b))) return false;
      margin = 3;
    } else if (king == sq_b7 || king == sq_b8) {
      margin = 3 + aligned - pawn_side_to_move;
    } else if (king == sq_d7 || king == sq_d8) {
      margin = 4 + aligned - pawn_side_to_move;
    } else if (king == sq_c8) {
      margin = defender_to_move ? 5 : 4;
    } else if (king == sq_e7 || king == sq_e8) {
      if (queen == sq_c8 || (defender_to_move && !on_file(queen, file_d))) return false;
      margin = 4;
    } else {
      return false;
    }
    return margin < distance(weak_king, sq_c8);
  }
  return false;
}

// Rook against a pawn supported by its king: the rook side's king arrives too late.
bool rook_race_drawn(square king, square pawn, square weak_king, square rook, bool defender_to_move) {
  const int d = distance(king, pawn);
  if (d == 2) {
    if (std::abs(rank_of(king) - rank_of(pawn)) > 1) return false;
    // Two steps apart and at most one rank apart means two files apart, so the halved sum is
    // exactly the file between king and pawn.
    if (defender_to_move && file_of(rook) != (file_of(king) + file_of(pawn)) / 2) return false;
  } else if (d != 1) {
    return false;
  }
  const square q = promotion_square(pawn);
  // n estimates the moves needed to queen, with one more if the king must leave q. Pawn d6, king
  // e6: 2 + 2 = 4. With the rook on the d-file and the defender to move, the weak king must be at
  // least 5 away to draw.
  int n = distance(king, q) + distance(pawn, q) + (king == q ? 1 : 0);
  if (king == pawn + 16) {
    if (file_of(pawn) == file_a) return false;
    n += 1;
  }
  // A rook neither on the pawn's file nor on the eighth rank costs the defender a move, as does
  // the pawn side having the turn. In the example above both together bring n down to 2.
  if (file_of(rook) != file_of(pawn) && rank_of(rook) != 11) n -= 1;
  if (!defender_to_move) n -= 1;
  return n < distance(weak_king, q);
}

// Rook and pawn against rook: the defending king in front, or the long-side defence.
bool rook_pawn_rook_drawn(square king, square rook, square pawn, square weak_king, square weak_rook) {
  // This answer is final: a rook on the pawn's file or to its left gives false here, although the
  // next test would accept the king's place.
  if (weak_king == promotion_square(pawn)) return file_of(weak_rook) > file_of(pawn);
  if (file_of(weak_king) == file_of(pawn) && rank_of(weak_king) > rank_of(pawn)) return true;
  if (rook == promotion_square(pawn) && rank_of(pawn) == 10 && (weak_king == sq_g7 || weak_king == sq_h7) &&
      file_of(weak_rook) == file_of(pawn)) {
    // A weak rook on the third rank or lower needs the strong king only two steps from the pawn;
    // from a higher rank it needs three.
    return rank_of(weak_rook) <= 6 ? distance(pawn, king) > 1 : distance(pawn, king) > 2;
  }
  return false;
}

// Whether any bishop in the colour's piece list stands on a square of the given colour.
bool bishop_on_colour(const position& pos, colour c, int wanted) {
  // Slot 0 holds the king, so the search starts at 1.
  for (int i = 1; i < pos.piece_list_len[c]; ++i) {
    const square s = pos.piece_list[c][i];
    if ((pos.cells[s] & flag_bishop) && square_colour(s) == wanted) return true;
  }
  return false;
}

}  // namespace

// Expects mirrored squares. Mirroring may swap the two square colours, but it does so for bishop
// and corner alike, so comparing them stays valid.
bool wrong_bishop_drawn(square pawn, square bishop, square weak_king) {
  return file_of(pawn) == file_a && distance(weak_king, sq_a8) <= 1 && square_colour(bishop) != square_colour(sq_a8);
}

// Ranks count from 4, so r is 5 on the second rank and 10 on the seventh. The first block tests
// blockade and opposition; whatever it does not settle falls through to the rook pawn rules, so
// leaving it is not yet a win.
bool lone_pawn_drawn(square pawn, square strong_king, square weak_king, bool defender_to_move) {
  const int r = rank_of(pawn);
  const bool strong_to_move = !defender_to_move;
  const bool king_beside = strong_king == pawn - 1 || strong_king == pawn + 1;
  if (weak_king == pawn + 16) {
    if (r <= 9) return true;
    // On the seventh rank the turn decides. A king diagonally behind cannot make progress if it
    // must move itself, but it wins if the defender has to step aside.
    const bool diagonally_behind = strong_king == pawn - 15 || strong_king == pawn - 17;
    if (strong_to_move) {
      if (diagonally_behind) return true;
    } else if (!diagonally_behind) {
      return true;
    }
  } else if (weak_king == pawn + 32) {
    if (r <= 8) return true;
    // With the pawn on its sixth rank and the strong king beside it, the side to move matters: the
    // pawn side to move can advance with gain, so only the other cases are drawn.
    if (r == 9 && (defender_to_move || !king_beside)) return true;
  } else if (king_beside) {
    // The kings face each other with one rank between them, and the side that must move gives way.
    if (weak_king == strong_king + 32 && strong_to_move) return true;
  } else if (strong_king == pawn + 15 || strong_king == pawn + 16 || strong_king == pawn + 17) {
    if (r <= 7 && weak_king == strong_king + 32 && strong_to_move) return true;
  }

  // A rook pawn draws when the defending king reaches the corner or shuts the strong king in.
  if (file_of(pawn) != file_a) return false;
  if (distance(weak_king, sq_a8) <= 1) return true;
  // With the pawn on its seventh rank and the strong king behind it nothing is shut in:
  // the pawn queens unless the defending king reaches it, which this rule cannot see.
  if (r == 10 && rank_of(strong_king) < r) return false;
  // A pawn on its second rank is treated as if on the third because of its double step: the weak
  // king on the c-file must then stand on the fourth rank or higher.
  const int pawn_rank = r == 5 ? 6 : r;
  return file_of(strong_king) == file_a && file_of(weak_king) == file_c && rank_of(weak_king) > pawn_rank;
}

bool draw_recognise(const position& pos, const eval_tables& tables) {
  material_entry entry;
  material_probe(entry, pos, tables.material);
  // Without this flag the ending code is not looked at, so a new case in the switch also needs the
  // flag set in its material entry.
  if ((entry.draw_flags & draw_flag_recognisable) == 0) return false;
  switch (entry.ending_code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return true;
    case 6:
    case 7: {
      const colour strong = entry.ending_code == 6 ? white : black;
      square pawn = pos.pawn_list[strong][0];
      square strong_king = king_square(pos, strong);
      square weak_king = king_square(pos, strong ^ 1);
      if (strong == black) {
        // Flipping the rank bits turns a black pawn into one moving up, and flipping the file bits
        // below brings files 8 to 11 to 7 to 4. A black pawn on h2 is 91, then 171, then 164,
        // which is a7. All squares must get the same flips.
        pawn ^= 240;
        strong_king ^= 240;
        weak_king ^= 240;
      }
      if (file_of(pawn) >= 8) {
        pawn ^= 15;
        strong_king ^= 15;
        weak_king ^= 15;
      }
      return lone_pawn_drawn(pawn, strong_king, weak_king, pos.side != strong);
    }
    case ending_bishop_bishop:
      return square_colour(pos.piece_list[white][1]) == square_colour(pos.piece_list[black][1]);
    case 17:
    case 18: {
      const colour strong = entry.ending_code == 17 ? white : black;
      square pawn = pos.pawn_list[strong][0];
      square bishop = pos.piece_list[strong][1];
      square weak_king = king_square(pos, strong ^ 1);
      if (strong == black) {
        pawn ^= 240;
        bishop ^= 240;
        weak_king ^= 240;
      }
      if (file_of(pawn) >= 8) {
        pawn ^= 15;
        bishop ^= 15;
        weak_king ^= 15;
      }
      return wrong_bishop_drawn(pawn, bishop, weak_king);
    }
    default:
      return false;
  }
}

// pawn_side must own a pawn, as its first one sets the mirroring. The closing 0 is written before
// the flips and left out of them, so it stays 0.
void endgame_squares(square squares[34], const position& pos, colour pawn_side) {
  int n = 0;
  const colour other = pawn_side ^ 1;
  for (int i = 0; i < pos.piece_list_len[pawn_side]; ++i) squares[n++] = pos.piece_list[pawn_side][i];
  for (int i = 0; i < pos.pawn_list_len[pawn_side]; ++i) squares[n++] = pos.pawn_list[pawn_side][i];
  for (int i = 0; i < pos.piece_list_len[other]; ++i) squares[n++] = pos.piece_list[other][i];
  for (int i = 0; i < pos.pawn_list_len[other]; ++i) squares[n++] = pos.pawn_list[other][i];
  squares[n] = 0;
  const int mirror = (file_of(pos.pawn_list[pawn_side][0]) >= 8 ? 15 : 0) | (pawn_side == black ? 240 : 0);
  for (int i = 0; i < n; ++i) squares[i] ^= mirror;
}

// Writes a factor only where a rule applies; the rest keep the caller's values. Assignments
// replace rather than take the minimum, so a later rule can turn an earlier 0 into 1.
void scale_rules_apply(const position& pos, const material_entry& material, const pawn_entry& pawns, int factor[2]) {
  for (colour c = white; c <= black; ++c) {
    const colour o = c ^ 1;
    const int flags = material.side_flags[c];
    const int lone = pawns.lone_file_square[c];
    const square enemy_king = king_square(pos, o);
    const int flip = rank_flip[c];

    // Rook pawns with a bishop that does not control the queening square.
    if ((flags & side_flag_pawns_and_bishops) && lone != 0 && (file_of(lone) == file_a || file_of(lone) == file_h)) {
      const square q = ((11 ^ flip) << 4) + file_of(lone);
      if (distance(enemy_king, q) <= 1 && !bishop_on_colour(pos, c, square_colour(q))) factor[c] = 0;
    }
    // The defending king blockades pawns on one file, out of reach of the bishop.
    if ((flags & side_flag_single_bishop) && lone != 0 && file_of(enemy_king) == file_of(lone) &&
        (rank_of(enemy_king) ^ flip) > rank_of(lone) &&
        !bishop_on_colour(pos, c, square_colour(enemy_king))) {
      factor[c] = 1;
    }
    // Knight and pawn with the defending king in front of a pawn not yet on its seventh rank.
    if (flags & side_flag_knight_and_pawn) {
      const square pawn = pos.pawn_list[c][0];
      const int pawn_rank = rank_of(pawn) ^ flip;
      if (file_of(pawn) == file_of(enemy_king) && (rank_of(enemy_king) ^ flip) > pawn_rank && pawn_rank <= 9)
        factor[c] = 1;
    }
  }

  const int code = material.ending_code;
  colour pawn_side;
  switch (code) {
    // The colour does not follow from odd or even: 9 and 12 both mean black, while 22 is white and
    // 23 black. Other codes leave before any pawn is read.
    case 9: case 12: case 15: case 20: case 23: case 25: case 27: pawn_side = black; break;
    case 10: case 13: case 16: case 21: case 22: case 24: case 26: pawn_side = white; break;
    default: return;
  }
  square s[34];
  endgame_squares(s, pos, pawn_side);
  const bool defender_to_move = pos.side != pawn_side;
  bool drawn = false;
  // Indices follow the list's order. If the pawn side has only king and pawn, the pawn is s[1] and
  // the weak king s[2]; one extra piece on that side moves them to s[2] and s[3].
  switch (code) {
    case 9: case 10: drawn = queen_pawn_drawn(s[0], s[1], s[2], s[3], defender_to_move); break;
    case 12: case 13: drawn = rook_race_drawn(s[0], s[1], s[2], s[3], defender_to_move); break;
    case 15: case 16: drawn = bishop_covers_path(s[1], s[3], s[2]); break;
    case 20: case 21: drawn = knight_stops_pawn(s[1], s[3]); break;
    case 22: case 23: drawn = knight_pawn_corner_drawn(s[2], s[3]); break;
    case 24: case 25: drawn = rook_pawn_rook_drawn(s[0], s[1], s[2], s[3], s[4]); break;
    case 26: case 27:
      drawn = square_colour(s[1]) != square_colour(s[4]) && bishop_covers_path(s[2], s[4], s[3]);
      break;
    default: break;
  }
  // Both factors drop, so the score is damped whichever side it favours.
  if (drawn) factor[0] = factor[1] = 1;
}
