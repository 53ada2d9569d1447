// SPDX-License-Identifier: GPL-3.0-or-later
// Each percentage option at 0 % and 400 % changes exactly the terms it weights.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_fixture.h"
#include "support/paths.h"

namespace {

// Positions with every kind of term: the perft set and the positions one move away.
std::vector<std::unique_ptr<position>> sample_positions(const std::string& path) {
  std::vector<std::unique_ptr<position>> positions;
  for (const std::string& fen : eval_test::perft_fens(path)) {
    auto pos = eval_test::from_fen(fen);
    move_list moves;
    movegen_legal(moves, *pos);
    // Takes every third legal move, starting with the first, to keep the sample small; each
    // sampled position is evaluated again for every option and percentage.
    for (int i = 0; i < moves.count; i += 3) {
      undo_record undo;
      board_make_move(*pos, moves.moves[i], undo);
      // Stores a copy, because pos itself is put back by the unmake that follows and goes on to
      // the next move.
      positions.push_back(std::make_unique<position>(*pos));
      board_unmake_move(*pos, moves.moves[i], undo);
    }
    // Only after the loop can the root be moved into the list, since the loop still plays moves on
    // it.
    positions.push_back(std::move(pos));
  }
  return positions;
}

// An option and the names of the terms it scales. The names must match those of term_names
// exactly: a misspelt one would never be seen non-zero and would fail the check at the end.
struct weighted_option {
  const char* name;
  std::set<std::string> terms;
};

TEST(OptionWeights, EachPercentageScalesExactlyItsTerms) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("perft.epd"));
  // The king's square table is split: its opening half follows King Safety and its endgame half
  // Piece Square Activity, so one piece appears under two options.
  const weighted_option options[] = {
      {"Material", {"material op", "material eg"}},
      {"Pawn Structure", {"pawn pst op", "pawn pst eg", "pawns op", "pawns eg"}},
      {"Piece Square Activity", {"piece pst op", "piece pst eg", "king pst eg"}},
      {"King Safety", {"king pst op", "king op"}},
      {"Piece Activity", {"pieces op", "pieces eg"}},
      {"Passed Pawns", {"passers op", "passers eg"}},
  };
  const auto names = eval_test::term_names();
  const auto positions = sample_positions(path);

  std::vector<eval_test::term_sums> defaults;
  // The reference sums are all taken before the first override, so they reflect the default
  // weights.
  for (const auto& pos : positions) defaults.push_back(eval_test::terms_of(*pos));

  for (const weighted_option& option : options) {
    std::set<std::string> seen_nonzero;
    for (const char* percent : {"0", "400"}) {
      eval_test::option_override changed({{option.name, percent}});
      // 400 % is weight 1024, exactly four times the default 256, so the expected value is a whole
      // multiple with no rounding to allow for. A term of -135 must become -540.
      const int multiplier = percent[0] == '0' ? 0 : 4;
      for (std::size_t p = 0; p < positions.size(); ++p) {
        const auto before = eval_test::flattened(defaults[p]);
        const auto after = eval_test::flattened(eval_test::terms_of(*positions[p]));
        for (std::size_t i = 0; i < names.size(); ++i) {
          const bool weighted = option.terms.count(names[i]) != 0;
          // Terms the option does not own must come out identical, so a weight applied to the
          // wrong term fails here as well as one not applied at all.
          const int expected = weighted ? before[i] * multiplier : before[i];
          ASSERT_EQ(after[i], expected) << option.name << " " << percent << "%: " << names[i] << " of position " << p;
          // The names are collected over both percentages and all positions; one non-zero default
          // anywhere is enough for a term.
          if (weighted && before[i] != 0) seen_nonzero.insert(names[i]);
        }
      }
    }
    // Every weighted term was non-zero somewhere, so the check above had something to scale.
    for (const std::string& term : option.terms) {
      if (term == "pawn pst eg") continue;  // always 0: pawns have no endgame table
      EXPECT_TRUE(seen_nonzero.count(term)) << option.name << ": " << term << " never non-zero";
    }
  }
}

}  // namespace
