// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/eval_report.h"

#include <cstdio>

#include "core/output.h"
#include "eval/eval_terms.h"
#include "eval/evaluate.h"
#include "shell/options.h"

namespace {

// Pairs a term's index in the breakdown with the text of its row. Rows are fetched through `term`,
// so the order of the table below sets only the order of printing, and a term without an entry
// here gets no row.
struct term_label {
  eval_term term;
  const char* name;
};

// In the order the evaluation adds them.
constexpr term_label term_labels[] = {
    {term_material, "Material"},       {term_pst, "Piece-square tables"}, {term_pawns, "Pawn structure"},
    {term_tempo, "Side to move"},      {term_patterns, "Patterns"},        {term_pieces, "Piece activity"},
    {term_king, "King safety"},        {term_passers, "Passed pawns"},
};

// The options that weight the terms, in percent.
constexpr const char* weight_options[] = {"Material",     "Piece Square Activity", "Pawn Structure",
                                          "King Safety",  "Piece Activity",        "Passed Pawns"};

// The dashes match the row formats: 20 for the name, 22 for each phase (three 7-wide columns and a
// blank), 7 for the blend. A change to one width has to be made in the header, the rows, the
// totals and here alike.
constexpr char rule[] = "--------------------+----------------------+----------------------+-------";

// One phase's three columns: the shares or "-" where only the difference is known.
void phase_columns(char* out, std::size_t size, bool shares_known, int white_share, int black_share, int difference) {
  // Both forms fill 21 characters, so the bars stay aligned whether or not the shares are known.
  if (shares_known) std::snprintf(out, size, "%7d%7d%7d", white_share, black_share, difference);
  else std::snprintf(out, size, "%7s%7s%7d", "-", "-", difference);
}

}  // namespace

int eval_report_print(const position& pos, eval_tables& tables) {
  eval_breakdown terms;
  // One call fills `terms` and yields the score for the side to move; the rows below only format
  // what it left there.
  const int result = evaluate_terms(pos, tables, terms);

  protocol_print_line("%-20s|%16s%6s|%15s%7s|%7s", "Term", "middlegame", "", "endgame", "", "blend");
  protocol_print_line("%-20s|%7s%7s%7s |%7s%7s%7s |%7s", "", "White", "Black", "diff", "White", "Black", "diff",
                      "diff");
  protocol_print_line("%s", rule);
  for (const term_label& label : term_labels) {
    const eval_term_row& row = terms.terms[label.term];
    // Three 7-wide columns take 21 characters and a terminator; wider numbers stretch their
    // column, and snprintf cuts at the buffer's size.
    char opening[32], endgame[32];
    phase_columns(opening, sizeof opening, row.shares_known, row.shares.opening[white], row.shares.opening[black],
                  row.opening);
    phase_columns(endgame, sizeof endgame, row.shares_known, row.shares.endgame[white], row.shares.endgame[black],
                  row.endgame);
    protocol_print_line("%-20s|%s |%s |%7d", label.name, opening, endgame,
                        phase_blend(row.opening, row.endgame, terms.phase));
  }
  protocol_print_line("%s", rule);
  protocol_print_line("%-20s|%21d |%21d |%7d", "Total", terms.opening, terms.endgame, terms.blended);
  // The rows are White minus Black, while `result` is for the side to move, so it is negated when
  // Black moves: 35 with Black to move prints as -35.
  protocol_print_line("%-20s|%7d%7d%8s|%22s|%7d", "Scale (sixteenths)", terms.factor[white], terms.factor[black], "",
                      "", result * (pos.side == white ? 1 : -1));
  protocol_print_line("%s", "");
  protocol_print_line("Game phase %d of 256 (0: every piece on the board, 256: kings and pawns only)", terms.phase);
  char weights[256];
  // `used` is both the write offset and the test for the first entry, which gets no comma. With
  // each weight at its maximum of 400 the list takes 120 characters; a longer list must still fit
  // `weights`, since snprintf returns the uncut length.
  int used = 0;
  for (const char* name : weight_options)
    used += std::snprintf(weights + used, sizeof weights - static_cast<std::size_t>(used), "%s%s %d%%",
                          used == 0 ? "" : ", ", name, option_read_spin(name));
  protocol_print_line("Weights: %s", weights);
  protocol_print_line("White - Black in centipawns, White's view; \"-\": known only as the difference.");
  protocol_print_line("Shares are weighted and rows blended one by one, so they may be a centipawn off the sums.");
  protocol_print_line("Evaluation: %+d for %s, the side to move", result, pos.side == white ? "White" : "Black");
  return result;
}
