// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/evaluate.h"

#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/rays.h"
#include "eval/endgame.h"
#include "eval/eval_cache.h"
#include "eval/eval_terms.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/passers.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

// Adds up opening and endgame sums from White's view, blends them by game phase, scales the result
// down in drawish material and turns it to the side to move. One template serves both entry
// points: the plain one may answer from the cache or leave early, while the traced one computes
// each term and writes it to a breakdown. Material and pawn entries are fetched first because the
// scale rules and the later terms read them. Cheap terms come before the early exit, and pieces,
// king and passers come after it.
constexpr int tempo_opening = 20;
constexpr int tempo_endgame = 10;

// File and rank count from zero, so at(0, 1) is a2 and at(7, 6) is h7.
constexpr square at(int file, int rank) { return make_square(file, rank); }
// Squares by name (file and rank letters as in the notation).
constexpr square a2 = at(0, 1), c2 = at(2, 1), d2 = at(3, 1), e2 = at(4, 1), f2 = at(5, 1), h2 = at(7, 1);
constexpr square a3 = at(0, 2), b3 = at(1, 2), d3 = at(3, 2), e3 = at(4, 2), g3 = at(6, 2), h3 = at(7, 2);
constexpr square b4 = at(1, 3), g4 = at(6, 3), b5 = at(1, 4), g5 = at(6, 4);
constexpr square a6 = at(0, 5), b6 = at(1, 5), d6 = at(3, 5), e6 = at(4, 5), g6 = at(6, 5), h6 = at(7, 5);
constexpr square a7 = at(0, 6), c7 = at(2, 6), d7 = at(3, 6), e7 = at(4, 6), f7 = at(5, 6), h7 = at(7, 6);

// A slider's line: the empty squares passed plus the first man if it may be taken.
inline int slide_mobility(const position& pos, const int32_t* targets, square from, int direction) {
  const uint64_t hits = ray_mask(from, direction) & pos.occupied;
  // Nothing stands on the ray, so every square up to the edge counts.
  if (hits == 0) return ray_length(from, direction);
  const square s = nearest_on_ray(hits, direction);
  // Along a ray the king distance is the number of steps. A blocker three steps away leaves 3 - 1
  // = 2 empty squares, and the table entry for its code is added to that.
  return king_distance[s - from] - 1 + targets[pos.cells[s]];
}

}  // namespace

// Works straight on the White-view sums: a handicap for White subtracts and the mirrored one for
// Black adds the same amount. The values are final, with no weight applied afterwards.
void score_patterns(const position& pos, int& opening, int& endgame) {
  const int32_t* cell = pos.cells;
  // For handicaps that last into the endgame; the others below touch the opening sum alone.
  auto both = [&](int value) {
    opening += value;
    endgame += value;
  };
  // Most positions have no bishop and no king on a square these patterns look at: the piece
  // sets rule the groups out before any cell is read.
  constexpr uint64_t white_bishop_squares = square_bit(a7) | square_bit(sq_b8) | square_bit(h7) | square_bit(sq_g8) |
                                            square_bit(a6) | square_bit(h6) | square_bit(sq_c1) | square_bit(sq_f1);
  // These masks must hold every bishop square tested below. A new pattern whose square is missing
  // here would be skipped whenever no other listed bishop opens the group.
  constexpr uint64_t black_bishop_squares = square_bit(a2) | square_bit(sq_b1) | square_bit(h2) | square_bit(sq_g1) |
                                            square_bit(a3) | square_bit(h3) | square_bit(sq_c8) | square_bit(sq_f8);
  constexpr uint64_t white_king_squares = square_bit(sq_b1) | square_bit(sq_c1) | square_bit(sq_f1) | square_bit(sq_g1);
  constexpr uint64_t black_king_squares = square_bit(sq_b8) | square_bit(sq_c8) | square_bit(sq_f8) | square_bit(sq_g8);
  const uint64_t* sets = pos.kind_set;

  if ((sets[kind_white_bishop] & white_bishop_squares) | (sets[kind_black_bishop] & black_bishop_squares)) {
    // Bishops trapped behind an enemy pawn on the seventh or sixth rank.
    if ((cell[a7] == white_bishop && cell[b6] == black_pawn) ||
        (cell[sq_b8] == white_bishop && cell[c7] == black_pawn)) both(-100);
    if ((cell[h7] == white_bishop && cell[g6] == black_pawn) ||
        (cell[sq_g8] == white_bishop && cell[f7] == black_pawn)) both(-100);
    if ((cell[a2] == black_bishop && cell[b3] == white_pawn) ||
        (cell[sq_b1] == black_bishop && cell[c2] == white_pawn)) both(100);
    if ((cell[h2] == black_bishop && cell[g3] == white_pawn) ||
        (cell[sq_g1] == black_bishop && cell[f2] == white_pawn)) both(100);
    // A bishop one rank short of the seventh costs half as much as the cases above.
    if (cell[a6] == white_bishop && cell[b5] == black_pawn) both(-50);
    if (cell[h6] == white_bishop && cell[g5] == black_pawn) both(-50);
    if (cell[a3] == black_bishop && cell[b4] == white_pawn) both(50);
    if (cell[h3] == black_bishop && cell[g4] == white_pawn) both(50);

    // A blocked centre pawn still at home shuts in its bishop.
    if (cell[d2] == white_pawn && cell[d3] != cell_empty && cell[sq_c1] == white_bishop) opening -= 50;
    // Any man on e3, of either colour, counts as the block.
    if (cell[e2] == white_pawn && cell[e3] != cell_empty && cell[sq_f1] == white_bishop) opening -= 50;
    if (cell[d7] == black_pawn && cell[d6] != cell_empty && cell[sq_c8] == black_bishop) opening += 50;
    if (cell[e7] == black_pawn && cell[e6] != cell_empty && cell[sq_f8] == black_bishop) opening += 50;
  }

  if ((sets[kind_white_king] & white_king_squares) | (sets[kind_black_king] & black_king_squares)) {
    // A king that stepped aside without castling traps its rook in the corner.
    if ((cell[sq_c1] == white_king || cell[sq_b1] == white_king) &&
        (cell[sq_a1] == white_rook || cell[a2] == white_rook || cell[sq_b1] == white_rook))
      opening -= 50;
    // The rook test on g1 can only succeed with the king on f1, since a cell holds one man.
    if ((cell[sq_f1] == white_king || cell[sq_g1] == white_king) &&
        (cell[sq_h1] == white_rook || cell[h2] == white_rook || cell[sq_g1] == white_rook))
      opening -= 50;
    if ((cell[sq_c8] == black_king || cell[sq_b8] == black_king) &&
        (cell[sq_a8] == black_rook || cell[a7] == black_rook || cell[sq_b8] == black_rook))
      opening += 50;
    if ((cell[sq_f8] == black_king || cell[sq_g8] == black_king) &&
        (cell[sq_h8] == black_rook || cell[h7] == black_rook || cell[sq_g8] == black_rook))
      opening += 50;
  }
}

void score_pieces(const position& pos, const material_entry& material, const pawn_entry& pawns, int& opening,
                  int& endgame, term_shares* shares) {
  // Each side's sum is kept unweighted and positive when good for that side; the colours meet only
  // in the subtraction at the end.
  int side_opening[2] = {0, 0};
  int side_endgame[2] = {0, 0};
  for (colour c = white; c <= black; ++c) {
    const colour o = c ^ 1;
    // Board rows run from 4 to 11. After this flip a side sees its own first rank as 4 and its
    // last as 11, so r >= 8 is the enemy half and r == 10 the seventh rank.
    const int flip = rank_flip[c];
    const int32_t* targets = mobility_target[c].data();
    const square enemy_king = king_square(pos, o);
    const int enemy_king_file = enemy_king & 15;
    // The seventh rank matters while enemy pawns stand there or the enemy king is on its back rank.
    const bool seventh_targets = (pawns.pawn_traits[o] & pawn_trait_on_second_rank) || ((enemy_king >> 4) ^ flip) == 11;
    int op = 0, eg = 0, active = 0, active_weight = 0;

    // Entry 0 is the king, which is scored elsewhere.
    for (int i = 1; i < pos.piece_list_len[c]; ++i) {
      const square s = pos.piece_list[c][i];
      const int code = pos.cells[s];
      const int r = (s >> 4) ^ flip;
      const bool advanced = r >= 8;
      // Masking the two low bits drops the colour, so one case serves both sides.
      switch (code & ~3) {
        case flag_knight: {
          // The start value is the mobility that scores nothing. Targets summing to 6 give m = 2,
          // which adds 8 to both sums; fewer than 4 make it a penalty.
          int m = -4;
          // Counted loops over the constant step lists unroll.
          for (int j = 0; j < 8; ++j) m += targets[pos.cells[s + knight_jumps[j]]];
          op += 4 * m;
          eg += 4 * m;
          const int own_pawn = pawn_of_colour[c];
          const int behind = -pawn_step[c];
          // Looks at the two cells from which an own pawn would protect the knight.
          const int defenders = (pos.cells[s + behind - 1] == own_pawn) + (pos.cells[s + behind + 1] == own_pawn);
          // The bonus is per defending pawn, so an unprotected knight gets none. A white knight on
          // d5 has a table value of 10, which two pawns turn into 20.
          op += outpost_bonus[c][index_of_square[s]] * defenders;
          if (advanced) {
            ++active;
            ++active_weight;
          }
          break;
        }
        case flag_bishop: {
          // A bishop breaks even at 6: mobility 10 gives m = 4 and adds 20 to both sums.
          int m = -6;
          for (int direction : bishop_directions) m += slide_mobility(pos, targets, s, direction);
          op += 5 * m;
          eg += 5 * m;
          if (advanced) {
            ++active;
            ++active_weight;
          }
          break;
        }
        case flag_rook: {
          // Breaks even at 7 and counts double in the endgame: mobility 10 gives m = 3, adding 6
          // to the opening and 12 to the endgame.
          int m = -7;
          for (int direction : rook_directions) m += slide_mobility(pos, targets, s, direction);
          op += 2 * m;
          eg += 4 * m;
          const int f = s & 15;
          // An own pawn anywhere on the file, even behind the rook, brings the deduction and rules
          // out the file bonuses.
          if (pos.pawn_rank_bits[c][f] != 0) {
            op -= 10;
            eg -= 10;
          } else {
            if (pos.pawn_rank_bits[o][f] == 0) {
              op += 10;
              eg += 10;
            }
            // A half-open file towards the king, with a queen and other pieces to follow.
            if (material.side_flags[o] & side_flag_enemy_queen_attack) {
              // This comes on top of the open-file bonus: a rook on a fully open file that is also
              // the king's file gains 10 + 20 = 30 in the opening.
              if (f == enemy_king_file) op += 20;
              else if (f == enemy_king_file - 1 || f == enemy_king_file + 1) op += 10;
            }
          }
          if (r == 10 && seventh_targets) {
            op += 20;
            eg += 40;
          }
          if (advanced) {
            ++active;
            active_weight += 2;
          }
          break;
        }
        case flag_queen: {
          // Distance is files plus ranks, not king steps. A queen on d1 against a king on g8 has 3
          // + 7 = 10 and scores 0; nearer is a bonus, farther a small penalty.
          const int d = std::abs((s & 15) - enemy_king_file) + std::abs((s >> 4) - (enemy_king >> 4));
          op += 10 - d;
          eg += 10 - d;
          if (r == 10 && seventh_targets) {
            op += 10;
            eg += 20;
          }
          if (advanced) {
            ++active;
            // Weights are 1 for a knight or bishop, 2 for a rook and 4 for a queen, while each
            // adds just one to the count.
            active_weight += 4;
          }
          break;
        }
        default:
          break;
      }
    }
    // The count picks the rate and the weight multiplies it. A knight and a rook across the middle
    // give count 2 and weight 3, so 3 * 5 = 15. The cap keeps the index inside the 16-entry table.
    op += active_weight * activity_bonus[std::min(active, 15)];
    side_opening[c] = op;
    side_endgame[c] = eg;
  }
  opening += weight_apply(side_opening[white] - side_opening[black], piece_activity_weight);
  endgame += weight_apply(side_endgame[white] - side_endgame[black], piece_activity_weight);
  if (shares != nullptr) term_shares_weigh(*shares, side_opening, side_endgame, piece_activity_weight);
}

namespace {

// The one evaluation. Traced, it also fills `out` with every term and what each side gets:
// the lazy exit and the cache of finished evaluations are left out, and every term is
// computed even where the scale factors make the result 0 anyway.
template <bool traced>
int evaluation(const position& pos, int alpha, int beta, eval_tables& tables, eval_breakdown* out) {
  // A cached entry answers when it holds what this window needs: the partial score when the
  // lazy exit applies to it, else the full score.
  eval_cache_entry* cached = nullptr;
  // More than three list entries means at least three men besides the king on both sides; with
  // fewer, the position is always evaluated in full.
  const bool lazy_allowed = !traced && lazy_eval && pos.piece_list_len[white] > 3 && pos.piece_list_len[black] > 3;
  if constexpr (!traced) {
    // The reference is kept for the whole call, because the result is written back to this same
    // slot.
    cached = &eval_cache_slot(pos, tables.cache);
    if (cached->key == pos.hash) {
      // The stored flag matters: where the early exit was not allowed, the partial score is a mere
      // 0 and must not be taken for an estimate.
      if (cached->lazy_allowed &&
          (cached->partial - lazy_eval_margin >= beta || cached->partial + lazy_eval_margin <= alpha))
        return std::clamp(cached->partial, -value_mate_threshold, value_mate_threshold);
      // An entry left by an early exit has no full score. It falls through here, and the
      // computation below replaces it.
      if (cached->full_known) return cached->full;
    }
  }
  auto remember = [&](int partial, int full, bool full_known) {
    // The full score is narrowed to 16 bits, so value_mate_threshold, which bounds it, has to fit
    // in them.
    if constexpr (!traced) *cached = eval_cache_entry{pos.hash, partial, static_cast<int16_t>(full), lazy_allowed, full_known};
  };
  // What the term `term` added to the sums since they stood at `opening_before`, `endgame_before`.
  auto record = [&](eval_term term, int opening_before, int endgame_before, int opening_now, int endgame_now) {
    if constexpr (traced) {
      out->terms[term].opening = opening_now - opening_before;
      out->terms[term].endgame = endgame_now - endgame_before;
    }
  };
  // Asking for the shares marks them as known, so the caller must go on to fill them. Untraced it
  // yields null, which tells the scoring functions to skip that work.
  auto shares_of = [&](eval_term term) -> term_shares* {
    if constexpr (traced) {
      out->terms[term].shares_known = true;
      return &out->terms[term].shares;
    }
    return nullptr;
  };
  // Clearing first matters: the side not to move keeps a tempo share of 0, and the patterns, which
  // never ask for shares, stay marked as unknown.
  if constexpr (traced) *out = eval_breakdown{};

  material_entry material;
  material_probe(material, pos, tables.material);
  int opening = material.opening_score + pos.pst_opening;
  int endgame = material.endgame_score + pos.pst_endgame;
  int factor[2] = {material.scale_factor[white], material.scale_factor[black]};
  if constexpr (traced) {
    record(term_material, 0, 0, material.opening_score, material.endgame_score);
    material_shares(pos, *shares_of(term_material));
    record(term_pst, 0, 0, pos.pst_opening, pos.pst_endgame);
    term_shares& pst_shares = *shares_of(term_pst);
    for (colour c = white; c <= black; ++c) {
      board_pst_sums(pos, c, pst_shares.opening[c], pst_shares.endgame[c]);
      // Black's entries are stored negated: its share is what they take from White.
      if (c == black) {
        pst_shares.opening[c] = -pst_shares.opening[c];
        pst_shares.endgame[c] = -pst_shares.endgame[c];
      }
    }
  }

  pawn_entry pawns;
  pawn_probe(pawns, pos, tables.pawns);
  opening += pawns.opening_score;
  endgame += pawns.endgame_score;
  if constexpr (traced) {
    record(term_pawns, 0, 0, pawns.opening_score, pawns.endgame_score);
    pawn_shares(pos, *shares_of(term_pawns));
  }

  // Needs both entries fetched above. It works on the local factors, and the minimum taken next
  // keeps them from rising above what the material alone allows.
  scale_rules_apply(pos, material, pawns, factor);
  factor[white] = std::min<int>(factor[white], material.scale_factor[white]);
  factor[black] = std::min<int>(factor[black], material.scale_factor[black]);
  // With both factors at 0 the result is 0 whatever the remaining terms say. A trace carries on so
  // that the breakdown is complete.
  if (!traced && factor[white] == 0 && factor[black] == 0) {
    // Partial and full are both 0, so either way of answering from the cache gives the same score.
    remember(0, 0, true);
    return 0;
  }

  const int tempo_sign = pos.side == white ? 1 : -1;
  // With Black to move the White-view sums change by -20 and -10.
  opening += tempo_sign * tempo_opening;
  endgame += tempo_sign * tempo_endgame;
  if constexpr (traced) {
    record(term_tempo, 0, 0, tempo_sign * tempo_opening, tempo_sign * tempo_endgame);
    term_shares& tempo = *shares_of(term_tempo);
    tempo.opening[pos.side] = tempo_opening;
    tempo.endgame[pos.side] = tempo_endgame;
  }

  // The sums before each step are saved so that the trace can take the difference as that step's
  // term.
  int opening_before = opening, endgame_before = endgame;
  score_patterns(pos, opening, endgame);
  record(term_patterns, opening_before, endgame_before, opening, endgame);

  // Far outside the window the expensive terms cannot bring the score back.
  int partial = 0;
  if (lazy_allowed) {
    partial = phase_blend(opening, endgame, material.game_phase);
    // The window is given for the side to move, so the sign must be turned before comparing.
    if (pos.side == black) partial = -partial;
    if (partial - lazy_eval_margin >= beta || partial + lazy_eval_margin <= alpha) {
      // Stored as partial only: a later call whose window lies nearer this score must still
      // compute the rest. This estimate also leaves out the scale factors.
      remember(partial, 0, false);
      return std::clamp(partial, -value_mate_threshold, value_mate_threshold);
    }
  }

  opening_before = opening, endgame_before = endgame;
  score_pieces(pos, material, pawns, opening, endgame, shares_of(term_pieces));
  record(term_pieces, opening_before, endgame_before, opening, endgame);
  opening_before = opening, endgame_before = endgame;
  // The king term touches the opening sum alone, so its recorded endgame part is 0.
  score_king(pos, material, opening, shares_of(term_king));
  record(term_king, opening_before, endgame_before, opening, endgame);
  opening_before = opening, endgame_before = endgame;
  score_passers(pos, pawns, opening, endgame, shares_of(term_passers));
  record(term_passers, opening_before, endgame_before, opening, endgame);

  // With opening 100, endgame 40 and phase 64 this gives (100 * 192 + 40 * 64) / 256 = 85.
  int v = phase_blend(opening, endgame, material.game_phase);
  if constexpr (traced) {
    out->opening = opening;
    out->endgame = endgame;
    out->phase = material.game_phase;
    out->blended = v;
  }

  // Bishops of opposite colours halve what is left of an advantage.
  if ((material.draw_flags & draw_flag_opposite_bishops) &&
      square_colour(pos.piece_list[white][1]) != square_colour(pos.piece_list[black][1])) {
    // Sixteen means unscaled. A factor already lowered by another rule is left alone, so the
    // reductions do not pile up.
    if (factor[white] == 16) factor[white] = 8;
    if (factor[black] == 16) factor[black] = 8;
  }
  // The factor belongs to the side the score favours, so this has to happen while v is still
  // White's view. A v of -60 with a Black factor of 8 becomes -30.
  if (v > 0) v = v * factor[white] / 16;
  else if (v < 0) v = v * factor[black] / 16;

  v = std::clamp(v, -value_mate_threshold, value_mate_threshold);
  if (pos.side == black) v = -v;
  // The partial score goes in beside the full one, so a later call far outside the window can
  // still get the estimate.
  remember(partial, v, true);
  if constexpr (traced) {
    // Taken after the bishop rule, so these are the factors really applied to the blended score.
    out->factor[white] = factor[white];
    out->factor[black] = factor[black];
    out->result = v;
  }
  return v;
}

}  // namespace

int evaluate(const position& pos, int alpha, int beta, eval_tables& tables) {
  // The null breakdown is never touched, as each write to it is compiled only into the traced
  // variant.
  return evaluation<false>(pos, alpha, beta, tables, nullptr);
}

int evaluate_terms(const position& pos, eval_tables& tables, eval_breakdown& out) {
  // The window has no effect here, because tracing turns off the early exit and the cache lookup
  // that would read it.
  return evaluation<true>(pos, -value_mate, value_mate, tables, &out);
}
