// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of one position split into its terms, for a reader: what each term gives
// White and Black in the opening and in the endgame, the game phase and the scale factors.
// evaluate_terms fills it from the same code as evaluate; the search never asks for it.
#pragma once

#include "eval/weights.h"

enum eval_term {
  term_material,
  term_pst,
  term_pawns,
  term_passers,
  term_king,
  term_pieces,
  term_patterns,
  term_tempo,
  eval_term_count
};

// What a term gives each colour (by colour, positive = good for that colour), weighted as
// the evaluation weights the term. Each share is weighted on its own, so White's minus
// Black's may differ by a centipawn from the weighted difference the evaluation adds.
struct term_shares {
  int opening[2];
  int endgame[2];
};

// Fills the shares from each side's unweighted sums (by colour) under the weight (1/256 units).
inline void term_shares_weigh(term_shares& shares, const int opening[2], const int endgame[2], int weight) {
  for (int c = 0; c < 2; ++c) {
    shares.opening[c] = weight_apply(opening[c], weight);
    shares.endgame[c] = weight_apply(endgame[c], weight);
  }
}

struct eval_term_row {
  term_shares shares;
  bool shares_known;  // false: the term is only ever computed as White minus Black
  int opening;        // what the term adds to the White-view sums
  int endgame;
};

struct eval_breakdown {
  eval_term_row terms[eval_term_count];
  int opening;    // the sums of all terms, White's view
  int endgame;
  int phase;      // 0 with all pieces on .. 256 with kings and pawns only
  int blended;    // the sums blended by the phase, White's view, before scaling
  int factor[2];  // sixteenths applied to a score favouring White / Black
  int result;     // the evaluation for the side to move, as evaluate returns it
};
