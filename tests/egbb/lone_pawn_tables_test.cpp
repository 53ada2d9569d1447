// SPDX-License-Identifier: GPL-3.0-or-later
// The king-and-pawn-against-king draw rule checked against Gaviota's tables: a position
// the recogniser scores as a dead draw must never be a win.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board_tables.h"
#include "board/position.h"
#include "eval/endgame.h"
#include "eval/eval_setup.h"
#include "eval/weights.h"
#include "search/thread_records.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "fen_text.h"

#ifdef KELM_HAVE_GAVIOTA
#include <gtb-probe.h>
#endif

namespace {

#ifdef KELM_HAVE_GAVIOTA

// The static local runs its lambda once, on the first call, and later calls return the stored
// answer. The tb_is_initialized() check keeps a library that is already set up from being
// initialised again.
bool gaviota_ready() {
  static const bool ready = [] {
    if (tb_is_initialized() == 0) {
      const char** paths = tbpaths_add(tbpaths_init(), KELM_GAVIOTA_TABLES);
      tb_init(0, tb_CP4, paths);
      tbcache_init(4 << 20, 32);
    }
    // An initialised library does not by itself mean that table files were found, so the
    // availability mask is tested as well.
    return tb_is_initialized() != 0 && (tb_availability() & 1) != 0;  // bit 0: the 3-men tables
  }();
  return ready;
}

// Whether the side with the pawn wins. Squares 0..63, a1 = 0.
bool pawn_side_wins(bool white_to_move, int white_king, int black_king, bool white_pawn, int pawn) {
  // Each side's lists run in parallel, king in slot 0, and end at the first tb_NOSQUARE /
  // tb_NOPIECE. The pawn goes into slot 1 of its owner's lists, which leaves slot 2 as the
  // terminator.
  unsigned white_squares[3] = {static_cast<unsigned>(white_king), tb_NOSQUARE, tb_NOSQUARE};
  unsigned black_squares[3] = {static_cast<unsigned>(black_king), tb_NOSQUARE, tb_NOSQUARE};
  unsigned char white_pieces[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
  unsigned char black_pieces[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
  if (white_pawn) {
    white_squares[1] = static_cast<unsigned>(pawn);
    white_pieces[1] = tb_PAWN;
  } else {
    black_squares[1] = static_cast<unsigned>(pawn);
    black_pieces[1] = tb_PAWN;
  }
  unsigned info = tb_UNKNOWN;
  unsigned plies = 0;
  const int found = tb_probe_hard(white_to_move ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE, tb_NOSQUARE, tb_NOCASTLE,
                                  white_squares, black_squares, white_pieces, black_pieces, &info, &plies);
  EXPECT_NE(found, 0) << "Gaviota has no answer";
  // The result names the winner by colour, not by side to move, so only the pawn's colour picks
  // the value to compare with.
  return info == (white_pawn ? tb_WMATE : tb_BMATE);
}

// The three squares must differ, since a later write would replace an earlier man.
std::string fen_of(bool white_to_move, int white_king, int black_king, bool white_pawn, int pawn) {
  char cells[64];
  for (char& c : cells) c = '.';
  cells[white_king] = 'K';
  cells[black_king] = 'k';
  cells[pawn] = white_pawn ? 'P' : 'p';
  return fen_from_cells(cells, white_to_move);
}

// Number of king moves between two squares on an empty board, the larger of the file and rank
// gaps: a1 (0) to c2 (10) gives 2 files and 1 rank, so 2.
int distance(int a, int b) {
  const int files = std::abs(a % 8 - b % 8), ranks = std::abs(a / 8 - b / 8);
  return files > ranks ? files : ranks;
}

// Whether the pawn attacks the king's square.
bool pawn_attacks(bool white_pawn, int pawn, int king) {
  const int forward = white_pawn ? 1 : -1;
  // Rank and file are compared separately so that an attack cannot wrap round the board's edge. A
  // white pawn on e4 (28) attacks d5 (35) and f5 (37); one on h4 (31) attacks g5 (38) but not a6
  // (40).
  return king / 8 == pawn / 8 + forward && std::abs(king % 8 - pawn % 8) == 1;
}

// Every legal position of king and pawn against king, both colours with the pawn and both
// sides to move.
TEST(LonePawnTables, NoRecognisedDrawIsAWin) {
  if (!gaviota_ready()) GTEST_SKIP() << "no Gaviota 3-men tables in " KELM_GAVIOTA_TABLES " (package gaviotatb)";
  options_load_defaults();
  board_tables_init();
  piece_value_fill();
  evaluation_prepare();
  static eval_tables tables;
  eval_tables_prepare(tables);

  int legal = 0, recognised = 0, won_but_recognised = 0, drawn = 0;
  std::string first_wrong;
  for (const bool white_pawn : {true, false}) {
    // Squares 8 to 55 are ranks 2 to 7, the only ones a pawn can stand on.
    for (int pawn = 8; pawn < 56; ++pawn) {
      for (int white_king = 0; white_king < 64; ++white_king) {
        for (int black_king = 0; black_king < 64; ++black_king) {
          // A distance of 0 also rules out both kings on one square.
          if (white_king == pawn || black_king == pawn || distance(white_king, black_king) <= 1) continue;
          for (const bool white_to_move : {true, false}) {
            // The pawn may not be giving check with its own side to move.
            const int defending_king = white_pawn ? black_king : white_king;
            if (white_pawn == white_to_move && pawn_attacks(white_pawn, pawn, defending_king)) continue;
            ++legal;
            const bool win = pawn_side_wins(white_to_move, white_king, black_king, white_pawn, pawn);
            // A lone king cannot win, so whatever is not a win for the pawn's side is a draw.
            if (!win) ++drawn;
            position pos;
            const std::string fen = fen_of(white_to_move, white_king, black_king, white_pawn, pawn);
            board_from_fen(pos, fen.c_str());
            // The check runs one way: a drawn position the recogniser misses is no failure, it
            // just goes uncounted.
            if (!draw_recognise(pos, tables)) continue;
            ++recognised;
            if (win) {
              ++won_but_recognised;
              if (first_wrong.empty()) first_wrong = fen;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(won_but_recognised, 0) << "first: " << first_wrong;
  // Without this lower bound, a recogniser that never reported a draw would pass the check above.
  EXPECT_GT(recognised, 20000);  // the rule covers the common draws, not a handful
  std::printf("%d legal positions, %d drawn in the tables, %d recognised as draws\n", legal, drawn, recognised);
}

#else

// The same test name is kept in this build, so the check is reported as skipped instead of
// vanishing from the list.
TEST(LonePawnTables, NoRecognisedDrawIsAWin) {
  GTEST_SKIP() << "built without Gaviota's probing library (libgaviotatb-dev)";
}

#endif

}  // namespace
