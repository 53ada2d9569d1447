// SPDX-License-Identifier: GPL-3.0-or-later
// King safety (shelter, storm, attackers) and passed pawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/attacks.h"

#include "eval/eval_fixture.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/passers.h"
#include "eval/weights.h"

namespace {

// Whether the squares between two squares of a line (or a jump) are empty, stepping over the cells.
bool path_is_clear_by_cells(const int32_t* cells, square from, square to) {
  const int step = attack_step[to - from];
  square g = from + step;
  while (g != to && cells[g] == cell_empty) g += step;
  return g == to;
}

struct shelter_case {
  const char* what;
  const char* fen;
  bool alternative;
  int penalty;
};

TEST(KingSafety, ShelterAndStormPenalties) {
  const shelter_case cases[] = {
      {"g1 behind f2 g2 h2: shelter 0 counts as 11", "r2qk3/8/8/8/8/8/5PPP/6K1 w - - 0 1", false, 11},
      {"g1 without pawns", "r2qk3/8/8/8/8/8/8/6K1 w - - 0 1", false, 144},
      {"g1 behind g2 h2", "r2qk3/8/8/8/8/8/6PP/6K1 w - - 0 1", false, 36},
      {"g1 behind g2 h2, castled shield", "r2qk3/8/8/8/8/8/6PP/6K1 w - - 0 1", true, 0},
      {"h1 behind g2 h3, castled shield", "r2qk3/8/8/8/8/7P/6P1/7K w - - 0 1", true, 0},
      // b4 is on Black's fifth rank: storm 20.
      {"b1 behind c2 b3 a2 with a storm on b4", "r2qk3/8/8/8/1p6/1P6/P1P5/1K6 w - - 0 1", true, 20},
      // On the a- and h-files only one neighbouring file counts: 2 x 36 + 36, and 0 counting as 11.
      {"a1 without pawns", "r2qk3/8/8/8/8/8/8/K7 w - - 0 1", false, 108},
      {"h1 behind g2 h2", "r2qk3/8/8/8/8/8/6PP/7K w - - 0 1", false, 11},
      // Storm on the h-file (h3 is Black's sixth rank: 30) and the g-file (g5: 10).
      {"h1 behind g2 h2 with a storm on h3 and g5", "r2qk3/8/8/6p1/8/7p/6PP/7K w - - 0 1", false, 11 + 40 + 40},
      // (P(e1) = 72 + best P(g1) = 11) / 2, no storm.
      {"e1 with both rights and a bare e-file", "r2qk3/8/8/8/8/8/PPPP1PPP/R3K2R w KQ - 0 1", false, 41},
      {"e1 with the same pawns and no rights", "r2qk3/8/8/8/8/8/PPPP1PPP/R3K2R w - - 0 1", false, 72},
      // Sheltering pawns on the third and fourth ranks: 2 x 11 + 20 + 0; storm f5 and h4: 20 + 10.
      {"g1 with advanced pawns and a storm", "r2qk3/8/8/5p2/5P1p/6P1/7P/6K1 w - - 0 1", false, 42 + 30 + 30},
  };
  for (const shelter_case& c : cases) {
    eval_test::option_override options({{"Kelm King Safety", c.alternative ? "true" : "false"}});
    auto pos = eval_test::from_fen(c.fen);
    EXPECT_EQ(king_shelter_penalty(*pos, white), c.penalty) << c.what;
  }
}

TEST(KingSafety, ShelterMirrorsForBlack) {
  auto white_pos = eval_test::from_fen("r2qk3/8/8/5p2/5P1p/6P1/7P/6K1 w - - 0 1");
  auto black_pos = eval_test::colour_flipped(*white_pos);
  EXPECT_EQ(king_shelter_penalty(*black_pos, black), king_shelter_penalty(*white_pos, white));
}

TEST(KingSafety, AttackersOfTheKingZone) {
  const struct {
    const char* what;
    const char* fen;
    int penalty;
  } cases[] = {
      {"queen h4 and knight f4", "6k1/8/8/8/5n1q/8/5PPP/6K1 w - - 0 1", 20 * 5 * 128 / 256},
      {"the queen alone", "6k1/8/8/8/7q/8/5PPP/6K1 w - - 0 1", 0},
      {"queen, knight and a rook along the second rank", "6k1/8/8/8/5n1q/8/r4PPP/6K1 w - - 0 1", 20 * 7 * 192 / 256},
      {"a rook on the e-file reaches no square next to g1", "4r1k1/8/8/8/5n1q/8/5PPP/6K1 w - - 0 1", 20 * 5 * 128 / 256},
      {"a rook whose file is blocked by its knight does not count", "6k1/6r1/8/8/6nq/8/5PPP/6K1 w - - 0 1", 20 * 5 * 128 / 256},
      {"a rook on g7 reaches g3 over empty squares", "6k1/6r1/8/8/5n1q/8/5PPP/6K1 w - - 0 1", 20 * 7 * 192 / 256},
      {"a bishop aiming at f2", "6k1/b7/8/8/5n2/8/5PPP/6K1 w - - 0 1", 20 * 2 * 128 / 256},
      {"a bishop on a2 aims past the king", "6k1/8/8/8/5n2/8/b4PPP/6K1 w - - 0 1", 0},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    EXPECT_EQ(king_attack_penalty(*pos, white), c.penalty) << c.what;
  }
}

// The attack penalty as a walk over the cells finds it: from each piece along each listed line
// until a square within two king steps (which counts only on the board) or a man.
int attack_penalty_by_walk(const position& pos, colour c) {
  const colour o = c ^ 1;
  const square king = king_square(pos, c);
  int attackers = 0, weight = 0;
  for (int i = 1; i < pos.piece_list_len[o]; ++i) {
    const square from = pos.piece_list[o][i];
    const int code = pos.cells[from];
    const int kind = zone_kind_of_piece[code];
    const int32_t* displacements = king_zone_list(kind, king - from);
    bool hits = kind == 0 && displacements[0] != 0;
    for (; kind != 0 && *displacements != 0 && !hits; ++displacements) {
      const int step = line_step[*displacements];
      for (square q = from + step;; q += step) {
        if (king_distance[king - q] <= 2) {
          hits = is_playing_square(q);
          break;
        }
        if (pos.cells[q] != cell_empty) break;
      }
    }
    if (hits) {
      ++attackers;
      weight += zone_attack_weight[code];
    }
  }
  return 20 * weight * attack_scale[std::min(attackers, 15)] / 256;
}

// Random black pieces around a white king, none of them giving check: the penalty agrees with
// the walk, also where a line leaves the board before it comes near the king.
TEST(KingSafety, AttackersOfTheKingZoneAgreeWithAWalk) {
  eval_test::tables_ready();
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&](int n) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<int>(seed % static_cast<uint64_t>(n));
  };
  const char pieces[] = "nbrqbrq";
  int compared = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    char board[64];
    std::fill(board, board + 64, '.');
    // The white king mostly on the edge, where lines run off the board.
    const int file = next(4) == 0 ? next(8) : (next(2) ? 0 : 7);
    const int rank = next(3) == 0 ? next(8) : (next(2) ? 0 : 7);
    board[8 * rank + file] = 'K';
    int black_king;
    do black_king = next(64);
    while (board[black_king] != '.' || (std::abs(black_king % 8 - file) <= 1 && std::abs(black_king / 8 - rank) <= 1));
    board[black_king] = 'k';
    for (int n = 2 + next(4); n > 0; --n) {
      const int s = next(64);
      if (board[s] == '.') board[s] = pieces[next(7)];
    }
    for (int n = next(4); n > 0; --n) {
      const int s = 8 + next(48);
      if (board[s] == '.') board[s] = 'P';
    }
    std::string fen;
    for (int r = 7; r >= 0; --r) {
      int empty = 0;
      for (int f = 0; f < 8; ++f) {
        const char x = board[8 * r + f];
        if (x == '.') {
          ++empty;
          continue;
        }
        if (empty) fen += static_cast<char>('0' + empty);
        empty = 0;
        fen += x;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      if (r) fen += '/';
    }
    fen += " b - - 0 1";
    // Black to move: White's king may not stand in check, nor Black's be attacked by pawns.
    auto pos = eval_test::from_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    bool legal = true;
    {
      position probe = *pos;
      for (int s = 0; s < 256; ++s) probe.cells[s] = cell_edge;
      for (int i = 0; i < 64; ++i) {
        const char x = board[i];
        const char* letter = x == '.' ? nullptr : std::strchr(piece_letters, x);
        probe.cells[square_of_index[i]] = letter ? piece_of_kind[letter - piece_letters] : cell_empty;
      }
      probe.piece_list[black][0] = square_of_index[black_king];
      const square white_king = square_of_index[8 * rank + file];
      for (int i = 0; i < 64 && legal; ++i) {
        const square f = square_of_index[i];
        const piece p = probe.cells[f];
        if (p == cell_empty || !(p & flag_black)) continue;
        legal = !((p & attacker_mask[white_king - f]) && path_is_clear_by_cells(probe.cells, f, white_king));
      }
      const square behind = square_of_index[black_king] - 16;
      legal = legal && probe.cells[behind - 1] != white_pawn && probe.cells[behind + 1] != white_pawn;
    }
    if (!legal) continue;
    pos = eval_test::from_fen(fen);
    EXPECT_EQ(king_attack_penalty(*pos, white), attack_penalty_by_walk(*pos, white)) << fen;
    ++compared;
  }
  EXPECT_GT(compared, 5000);
}

TEST(KingSafety, ZoneLinesByDifference) {
  eval_test::tables_ready();
  const int32_t* knight = king_zone_list(0, 2);
  EXPECT_EQ(knight[0], 18);
  EXPECT_EQ(knight[1], -14);
  EXPECT_EQ(knight[2], 0);
  const int32_t* rook = king_zone_list(2, 16);
  EXPECT_EQ(rook[0], 1);
  EXPECT_EQ(rook[1], 32);
  EXPECT_EQ(rook[2], 0);
  const int32_t* queen = king_zone_list(3, 100);
  EXPECT_EQ(queen[0], 85);
  EXPECT_EQ(queen[1], 0);
  EXPECT_EQ(zone_kind_of_piece[white_knight], 0);
  EXPECT_EQ(zone_kind_of_piece[black_queen], 3);
  EXPECT_EQ(zone_kind_of_piece[white_king], -1);
  EXPECT_EQ(zone_kind_of_piece[white_pawn], -1);
}

// For every slider kind, king square and piece square: each listed line reaches, at the listed
// displacement, the first square of the line within two king steps of the king (a square off
// the board where the line leaves it first, as the lists serve every pair of squares).
TEST(KingSafety, ZoneReachIsTheFirstSquareNearTheKing) {
  eval_test::tables_ready();
  int checked = 0;
  for (int kind = 1; kind < 4; kind++) {
    for (int k = 0; k < 64; k++) {
      for (int p = 0; p < 64; p++) {
        const square king = square_of_index[k], from = square_of_index[p];
        const int32_t* displacements = king_zone_list(kind, king - from);
        const int32_t* reach = king_zone_reach_list(kind, king - from);
        for (int slot = 0; displacements[slot]; slot++) {
          const int step = line_step[displacements[slot]];
          square q = from + step;
          while (king_distance[king - q] > 2) q += step;
          EXPECT_EQ(reach[slot], q - from) << kind << " " << k << " " << p;
          checked++;
        }
        for (int slot = 0; !displacements[slot] && slot < 4; slot++) EXPECT_EQ(reach[slot], 0);
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The zone table holds, for every king square, man square and kind, exactly the lines the
// per-difference lists give there: the same near squares in the same order, where they lie on
// the board, and the reach sets mark exactly the men with at least one such line.
TEST(KingSafety, ZoneTableFollowsTheDifferenceLists) {
  eval_test::tables_ready();
  int knight_men = 0, slider_lines = 0;
  for (int ki = 0; ki < 64; ++ki) {
    const square king = square_of_index[ki];
    for (int pi = 0; pi < 64; ++pi) {
      const square from = square_of_index[pi];
      const bool knight = ((king_zone.knight_reach[ki] >> pi) & 1) != 0;
      ASSERT_EQ(knight, king_zone_list(0, king - from)[0] != 0) << king << " " << from;
      knight_men += knight;
      for (int kind = 1; kind < 4; ++kind) {
        const int32_t* displacements = king_zone_list(kind, king - from);
        const int32_t* reach = king_zone_reach_list(kind, king - from);
        std::vector<std::pair<int, int>> expected, actual;
        for (; *displacements != 0; ++displacements, ++reach)
          if (is_playing_square(from + *reach))
            expected.emplace_back(from + *reach, direction_of_step(line_step[*displacements]));
        for (const king_zone_line& line : king_zone.lines[kind - 1][ki][pi])
          if (line.near != 0) actual.emplace_back(line.near, line.direction);
        ASSERT_EQ(actual, expected) << "kind " << kind << " king " << king << " from " << from;
        ASSERT_EQ(((king_zone.slider_reach[kind - 1][ki] >> pi) & 1) != 0, !expected.empty());
        slider_lines += static_cast<int>(expected.size());
      }
    }
  }
  EXPECT_GT(knight_men, 0);
  EXPECT_GT(slider_lines, 0);
}

TEST(KingSafety, OnlyAQueenWithCompanyThreatensTheKing) {
  eval_test::tables_ready();
  const struct {
    const char* fen;
    int opening;
  } cases[] = {
      // White: -(11 + 50); Black's king faces no white queen.
      {"6k1/8/8/8/5n1q/8/5PPP/6K1 w - - 0 1", -61},
      // The queen alone: no king term at all, however open the king.
      {"6k1/8/8/8/7q/8/8/6K1 w - - 0 1", 0},
      {"6k1/8/8/8/5n2/8/8/6K1 w - - 0 1", 0},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    material_entry material{};
    material_compute(material, *pos);
    int opening = 0;
    score_king(*pos, material, opening);
    EXPECT_EQ(opening, c.opening) << c.fen;
  }
}

TEST(PassedPawns, WorkedBonuses) {
  const struct {
    const char* what;
    const char* fen;
    int opening, endgame;
  } cases[] = {
      // e6, e7 empty but the push loses the pawn: base 120, val 120 - 30 + 20 = 110.
      {"e6 against a rook", "4k3/8/4P3/8/8/7r/8/4K3 w - - 0 1", 46, 20 + 66},
      // e6 supported by its king: the push holds, base 180, val 180 - 5 + 20.
      {"e6 escorted", "4k3/8/3KP3/8/8/7r/8/8 w - - 0 1", 46, 20 + (195 * 154 + 128) / 256},
      // a5 outruns the lone king on h8: base 920, val 920 - 25 + 140 = 1035.
      {"a5 unstoppable", "7k/8/8/P7/8/8/8/4K3 w - - 0 1", 28, 20 + (1035 * 77 + 128) / 256},
      // A pawn on its second or third rank: scale 0, the bonus is the minimum.
      {"a2 far from promotion", "8/8/4k3/8/8/8/P7/4K3 b - - 0 1", 10, 20},
      // Black's passer counts against White.
      {"black d3 against a knight", "4k3/8/8/8/8/3p4/8/1N2K3 b - - 0 1", -46, -(20 + (110 * 154 + 128) / 256)},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    pawn_entry pawns{};
    pawn_compute(pawns, *pos);
    int opening = 0, endgame = 0;
    score_passers(*pos, pawns, opening, endgame);
    EXPECT_EQ(opening, c.opening) << c.what;
    EXPECT_EQ(endgame, c.endgame) << c.what;
  }
}

TEST(PassedPawns, UnstoppableRules) {
  const struct {
    const char* what;
    const char* fen;
    square pawn;
    bool expected;
  } cases[] = {
      {"a5, king h8, White to move", "7k/8/8/P7/8/8/8/4K3 w - - 0 1", make_square(0, 4), true},
      {"a5, king c6: inside the square", "8/8/2k5/P7/8/8/8/4K3 w - - 0 1", make_square(0, 4), false},
      {"a2 with the double step, king e6, Black to move", "8/8/4k3/8/8/8/P7/4K3 b - - 0 1", make_square(0, 1), false},
      {"a2 with the double step, king g5, White to move", "8/8/8/6k1/8/8/P7/4K3 w - - 0 1", make_square(0, 1), true},
      {"a2 with the double step, king f5, White to move", "8/8/8/5k2/8/8/P7/4K3 w - - 0 1", make_square(0, 1), false},
      {"own king in front on the a-file", "K7/P7/8/8/8/8/8/7k w - - 0 1", make_square(0, 6), false},
      {"own king in front on the b-file escorts", "1K6/1P6/8/8/8/8/8/7k w - - 0 1", make_square(1, 6), true},
      {"black pawn h4, White to move, king f4", "8/8/8/8/5K1p/8/8/k7 w - - 0 1", make_square(7, 3), false},
      {"black pawn h4, Black to move, king c4", "8/8/8/8/2K4p/8/8/k7 b - - 0 1", make_square(7, 3), true},
  };
  for (const auto& c : cases) {
    auto pos = eval_test::from_fen(c.fen);
    const colour owner = pos->cells[c.pawn] == white_pawn ? white : black;
    const int r = (c.pawn >> 4) ^ rank_flip[owner];
    EXPECT_EQ(passer_unstoppable(*pos, owner, c.pawn, r), c.expected) << c.what;
  }
}

}  // namespace
