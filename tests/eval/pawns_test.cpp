// SPDX-License-Identifier: GPL-3.0-or-later
// The pawn-structure table: structure scores, second-rank traits, passed files, lone files.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval_fixture.h"
#include "eval/pawns.h"

namespace {

pawn_entry computed(const std::string& fen) {
  auto pos = eval_test::from_fen(fen);
  pawn_entry entry{};
  pawn_compute(entry, *pos);
  return entry;
}

struct pawn_case {
  const char* what;
  const char* fen;
  int opening, endgame;
  int traits_white, traits_black, passers_white, passers_black, lone_white, lone_black;
};

TEST(PawnEntry, WorkedStructures) {
  const pawn_case cases[] = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, 0, 1, 1, 0, 0, 0, 0},
      // Both isolated and open, neither passed: the scores cancel, nothing is passed.
      {"e2 against d7", "4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1", 0, 0, 1, 1, 0, 0, 0, 0},
      // e4 isolated and closed (-10, -20); e5 doubled (-10, -20), isolated and open (-20, -20), passed.
      {"e4 and e5", "4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1", -40, -60, 0, 0, 0x10, 0, 8 * 16 + 8, 0},
      // e3 backward and open (-16, -10); d5 isolated and closed (-10, -20) for Black.
      {"d4 e3 against d5", "4k3/8/8/3p4/3P4/4P3/8/4K3 w - - 0 1", -6, 10, 0, 0, 0, 0, 0, 0},
      // d5 a candidate on the fifth rank (+20, +40), c4 passed; e7 isolated and open (-20, -20).
      {"candidate d5", "4k3/4p3/8/3P4/2P5/8/8/4K3 w - - 0 1", 40, 60, 0, 1, 0x04, 0, 0, 0},
      {"a2 and a4", "4k3/8/8/8/P7/8/P7/4K3 w - - 0 1", -40, -60, 1, 0, 0x01, 0, 7 * 16 + 4, 0},
      // b5 stands beside and ahead of a4: a4 is not passed, and the a-file is no longer lone.
      {"a2 and a4, black b5", "4k3/8/8/1p6/P7/8/P7/4K3 w - - 0 1", -20, -40, 1, 0, 0, 0, 0, 0},
      // d2 can still catch up with e4 by a double step: not backward.
      {"d2 and e4", "4k3/8/8/8/4P3/8/3P4/4K3 w - - 0 1", 0, 0, 1, 0, 0x18, 0, 0, 0},
      // ... unless an enemy pawn on c5 covers its path: backward and open (-16, -10).
      {"d2 and e4, black c5", "4k3/8/8/2p5/4P3/8/3P4/4K3 w - - 0 1", 4, 10, 1, 0, 0x10, 0, 0, 0},
      // Black's lone file in its own frame: rank 7 (its fourth) on the h-file.
      {"black h7 and h5", "4k3/7p/8/7p/8/8/8/4K3 w - - 0 1", 40, 60, 0, 1, 0, 0x80, 0, 7 * 16 + 11},
      {"no pawns", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const pawn_case& c : cases) {
    const pawn_entry e = computed(c.fen);
    EXPECT_EQ(e.opening_score, c.opening) << c.what;
    EXPECT_EQ(e.endgame_score, c.endgame) << c.what;
    EXPECT_EQ(e.pawn_traits[0], c.traits_white) << c.what;
    EXPECT_EQ(e.pawn_traits[1], c.traits_black) << c.what;
    EXPECT_EQ(e.passer_files[0], c.passers_white) << c.what;
    EXPECT_EQ(e.passer_files[1], c.passers_black) << c.what;
    EXPECT_EQ(e.lone_file_square[0], c.lone_white) << c.what;
    EXPECT_EQ(e.lone_file_square[1], c.lone_black) << c.what;
  }
}

TEST(PawnEntry, CandidateBonusGrowsWithTheRank) {
  // A d-pawn with a c-pawn beside or behind it against one e-pawn ahead is a candidate on its
  // third to sixth rank; the c-pawn is passed and Black's e-pawn isolated and open (-20, -20).
  const struct {
    const char* fen;
    int opening, endgame;
  } cases[] = {
      {"4k3/8/8/4p3/8/3P4/2P5/4K3 w - - 0 1", 5, 10},
      {"4k3/8/4p3/8/3P4/2P5/8/4K3 w - - 0 1", 10, 20},
      {"4k3/4p3/8/3P4/2P5/8/8/4K3 w - - 0 1", 20, 40},
      {"4k3/4p3/3P4/2P5/8/8/8/4K3 w - - 0 1", 35, 70},
  };
  for (const auto& c : cases) {
    const pawn_entry e = computed(c.fen);
    EXPECT_EQ(e.opening_score, c.opening + 20) << c.fen;
    EXPECT_EQ(e.endgame_score, c.endgame + 20) << c.fen;
    EXPECT_EQ(e.passer_files[0], 0x04) << c.fen;
  }
}

TEST(PawnEntry, PawnStructureWeightScalesOnlyTheScores) {
  eval_test::option_override options({{"Pawn Structure", "50"}});
  const pawn_entry e = computed("4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1");
  EXPECT_EQ(e.opening_score, -20);
  EXPECT_EQ(e.endgame_score, -30);
  EXPECT_EQ(e.passer_files[0], 0x10);
  EXPECT_EQ(e.lone_file_square[0], 8 * 16 + 8);
}

TEST(PawnTable, PositionsWithoutPawnsReadTheEmptyEntry) {
  eval_test::option_override fresh({});
  auto pos = eval_test::from_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  ASSERT_EQ(pos->pawn_hash, 0u);
  pawn_entry entry;
  pawn_probe(entry, *pos, eval_test::tables(0).pawns);
  EXPECT_EQ(entry.opening_score, 0);
  EXPECT_EQ(entry.endgame_score, 0);
  EXPECT_EQ(entry.passer_files[0] | entry.passer_files[1] | entry.lone_file_square[0] | entry.lone_file_square[1], 0);

  auto pawns = eval_test::from_fen("4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1");
  pawn_probe(entry, *pawns, eval_test::tables(1).pawns);
  EXPECT_EQ(entry.opening_score, -40);
  const pawn_entry& slot = eval_test::tables(1).pawns.entries[static_cast<uint32_t>(pawns->pawn_hash) & 16383];
  EXPECT_EQ(slot.key_high, static_cast<uint32_t>(pawns->pawn_hash >> 32));
  EXPECT_EQ(slot.opening_score, -40);
}

}  // namespace
