// SPDX-License-Identifier: GPL-3.0-or-later
// The "position" command: start position or FEN, then the moves, stopping at a bad one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board_tables.h"
#include "board/geometry.h"
#include "board/position.h"
#include "eval/weights.h"
#include "shell/position_command.h"

namespace {

// Each command line is applied to a fresh position, and the test checks what it did to the board
// and what it printed. run() captures standard output around the call and hands back both results.
// Expected positions mostly come from fen(), which reads the resulting position directly, so a
// played line and a FEN are compared by hash. A line that is refused part way is checked by
// history_len, the number of moves kept, together with the exact message.
struct outcome {
  std::unique_ptr<position> pos;
  std::string output;
};

outcome run(const std::string& line, bool chess960 = false) {
  // The tables belong to the process, not to one test, so the first call fills them and later
  // calls skip it. Any test can therefore run alone or first.
  static bool tables = false;
  if (!tables) {
    piece_value_fill();
    board_tables_init();
    tables = true;
  }
  outcome o;
  o.pos = std::make_unique<position>();
  // The command gets a writable character buffer, so the line is copied byte for byte, including
  // bytes above 0x7f, and the terminating zero is added by hand because a vector has none.
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  ::testing::internal::CaptureStdout();
  position_command_apply_to(*o.pos, text.data(), chess960);
  o.output = ::testing::internal::GetCapturedStdout();
  return o;
}

// The call to run() is there only for its side effect: without it, a test that builds its expected
// position first would read a FEN before the tables are filled.
std::unique_ptr<position> fen(const char* text) {
  run("position startpos");  // tables
  auto pos = std::make_unique<position>();
  board_from_fen(*pos, text);
  return pos;
}

// Squares are numbered with 16 to a rank. With files and ranks counted from 0, d1 is 3 and e7 is 4
// + 16 * 6 = 100. The name must have at least two characters, as nothing here checks it.
square sq(const char* name) { return file_from_letter(name[0]) + 16 * rank_from_digit(name[1]); }

}  // namespace

TEST(PositionCommand, AnyLineWithoutFenIsTheInitialPosition) {
  for (const char* line : {"position startpos", "position anything", "position startpos moves ", "position "}) {
    outcome o = run(line);
    // The fixed number pins the hash itself. The other tests compare two computed hashes, which
    // would change together if the hashing changed.
    EXPECT_EQ(o.pos->hash, 0x463B96181691FC9CULL) << line;
    EXPECT_EQ(o.pos->history_len, 0) << line;
    EXPECT_EQ(o.output, "") << line;
  }
}

TEST(PositionCommand, PlaysTheMovesWithAnyBlanksBetween) {
  outcome a = run("position startpos moves e2e4 e7e5 g1f3");
  outcome b = run("position startpos moves   e2e4  e7e5\tg1f3   ");
  auto expected = fen("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
  EXPECT_EQ(a.pos->hash, expected->hash);
  EXPECT_EQ(b.pos->hash, expected->hash);
  EXPECT_EQ(a.pos->history_len, 3);
  EXPECT_EQ(a.output, "");
  EXPECT_EQ(b.output, "");
}

TEST(PositionCommand, FenEndsBeforeMoves) {
  outcome o = run("position fen 8/8/8/8/8/4k3/8/4K3 w - - 0 1 moves e1d1");
  EXPECT_EQ(o.pos->cells[sq("d1")], white_king);
  EXPECT_EQ(o.pos->side, black);
  EXPECT_EQ(o.pos->hash, fen("8/8/8/8/8/4k3/8/3K4 b - - 1 1")->hash);
}

// The same text can mean different moves: e1g1 castles when a king with the right stands on e1,
// and is a plain move when a rook stands there. Comparing with the full resulting position also
// catches side effects, such as the rook landing on f1 or the pawn on d5 vanishing after e5d6.
TEST(PositionCommand, MoveKindsComeFromTheBoard) {
  struct row {
    const char* line;
    const char* result_fen;
  } rows[] = {
      {"position fen 1k6/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7e8n", "1k2N3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"position fen 1k6/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7e8q", "1k2Q3/8/8/8/8/8/8/4K3 b - - 0 1"},
      {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
      {"position fen r3k3/8/8/8/8/8/8/4K3 b q - 0 1 moves e8c8", "2kr4/8/8/8/8/8/8/4K3 w - - 1 2"},
      {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1 moves e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
      {"position fen 1k6/8/8/8/8/8/7K/4R3 w - - 0 1 moves e1g1", "1k6/8/8/8/8/8/7K/6R1 b - - 1 1"},  // a rook
  };
  for (const row& r : rows) {
    outcome o = run(r.line);
    EXPECT_EQ(o.output, "") << r.line;
    EXPECT_EQ(o.pos->hash, fen(r.result_fen)->hash) << r.line;
  }
}

// "invalid" names a token that does not have the form of a move, "illegal" one that has the form
// but cannot be played in the position reached. In the first row e2e4 and e7e5 are kept, giving 2,
// and g8f6 is dropped although it would be legal by itself.
TEST(PositionCommand, StopsAtTheFirstBadMoveKeepingTheMovesBefore) {
  struct row {
    const char* line;
    int played;
    const char* named;
  } rows[] = {
      {"position startpos moves e2e4 e7e5 e1e3 g8f6", 2, "illegal move e1e3"},
      {"position startpos moves e2e4 e7e5 e1g1", 2, "illegal move e1g1"},   // no castle yet
      {"position startpos moves e2e5", 0, "illegal move e2e5"},
      {"position startpos moves e7e5", 0, "illegal move e7e5"},             // not white's pawn
      {"position startpos moves e2e4q", 0, "illegal move e2e4q"},           // not a promotion
      {"position startpos moves e2e4 e7e5 z9z9", 2, "invalid move z9z9"},
      {"position startpos moves e2e4 e7", 1, "invalid move e7"},           // cut short
      {"position startpos moves e2e4 e7e5Q", 1, "invalid move e7e5Q"},     // upper-case letter
      {"position startpos moves e2e4 e7e5k", 1, "invalid move e7e5k"},
      {"position startpos moves e2e4 e7e5qq", 1, "invalid move e7e5qq"},
      {"position startpos moves e2e4 a", 1, "invalid move a"},
      {"position startpos moves null", 0, "invalid move null"},
      {"position startpos moves 0000", 0, "invalid move 0000"},
      {"position startpos moves e2e4 \xff\xfe\x01\x02", 1, "invalid move \xff\xfe\x01\x02"},
  };
  for (const row& r : rows) {
    outcome o = run(r.line);
    EXPECT_EQ(o.pos->history_len, r.played) << r.line;
    EXPECT_EQ(o.output, std::string("info string ") + r.named + ", ignoring it and the moves after it\n")
        << r.line;
  }
  // A pawn reaching the last rank must name its piece.
  outcome o = run("position fen 1k6/4P3/8/8/8/8/8/4K3 w - - 0 1 moves e7e8");
  // The pawn still standing on e7 shows that no default promotion piece was chosen.
  EXPECT_EQ(o.pos->cells[sq("e7")], white_pawn);
  EXPECT_EQ(o.output, "info string illegal move e7e8, ignoring it and the moves after it\n");
}

// In the third row the king on c8 takes its rook on b8: the king ends where it began and the rook
// lands on d8. The first row moves both, the king from b1 to c1 and the rook from a1 to d1.
TEST(PositionCommand, Chess960CastlesAreTheKingTakingItsRook) {
  struct row {
    const char* line;
    const char* result_fen;  // read the standard way: no rights left
  } rows[] = {
      {"position fen 4k3/8/8/8/8/8/8/RK6 w A - 0 1 moves b1a1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
      {"position fen 4k3/8/8/8/8/8/8/5KR1 w G - 0 1 moves f1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
      {"position fen 1rk5/8/8/8/8/8/8/4K3 b b - 0 1 moves c8b8", "2kr4/8/8/8/8/8/8/4K3 w - - 1 2"},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
      // A GUI may send the king's two-file step where the castle takes the king.
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
  };
  for (const row& r : rows) {
    outcome o = run(r.line, true);
    EXPECT_EQ(o.output, "") << r.line;
    EXPECT_EQ(o.pos->hash, fen(r.result_fen)->hash) << r.line;
  }
  // With the option off the king taking its own rook is no move, and rook files are no FEN.
  outcome off = run("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1");
  EXPECT_EQ(off.pos->history_len, 6);
  EXPECT_EQ(off.output, "info string illegal move e1h1, ignoring it and the moves after it\n");
  // The two-file step counts only where a castle would put the king. Here the one rook is on a1,
  // and castling with it leads to c1, so b1d1 stays illegal even with the option on.
  outcome in = run("position fen 4k3/8/8/8/8/8/8/RK6 w K - 0 1 moves b1d1", true);
  EXPECT_EQ(in.output, "info string illegal move b1d1, ignoring it and the moves after it\n");
}

// The message quotes just the first 32 of the 5000 characters, so a huge token cannot flood the
// output, while e2e4 before it stays played.
TEST(PositionCommand, LongTokenIsNamedShortened) {
  std::string junk(5000, 'x');
  outcome o = run("position startpos moves e2e4 " + junk);
  EXPECT_EQ(o.pos->history_len, 1);
  EXPECT_EQ(o.output, "info string invalid move " + std::string(32, 'x') + ", ignoring it and the moves after it\n");
}
