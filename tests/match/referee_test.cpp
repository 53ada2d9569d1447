// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's arbiter: game-ending rules, move text in both notations, and
// the openings it accepts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "match/openings.h"
#include "match/referee.h"

namespace {

// Fixture that owns one game at a time. Tests describe a position as a FEN plus moves, call play()
// to reach it, and then question the referee functions about the result.
class Referee : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of a suite. Chess960Referee inherits it, so
  // its suite gets the tables even when it is run alone with a filter.
  static void SetUpTestSuite() { referee_tables_init(); }

  // The game after the FEN and a list of coordinate moves, which must all be legal.
  game_state& play(const std::string& fen, const std::vector<std::string>& moves = {}) {
    // The previous game is destroyed here, so a reference kept from an earlier play() dangles
    // after the next call. Tests therefore finish with one position before setting up another.
    game_ = std::make_unique<game_state>();
    game_state_setup(*game_, fen);
    for (const std::string& text : moves) {
      const move m = find_coordinate_move(game_->pos, text);
      // EXPECT rather than ASSERT, because ASSERT needs a function returning void. The break below
      // then keeps move_none from being played, and the caller gets the game as far as it went.
      EXPECT_NE(m, move_none) << text << " is not legal";
      if (m == move_none) break;
      game_state_play(*game_, m);
    }
    return *game_;
  }

  // Keeps the state alive for the references play() hands out, until the next play() or the end of
  // the test.
  std::unique_ptr<game_state> game_;
};

// The verdict is asked for the position after the last of the moves; an empty list judges the FEN
// itself.
struct verdict_case {
  const char* name;
  const char* fen;
  std::vector<std::string> moves;
  rule_verdict expected;
};

TEST_F(Referee, GameEndingRules) {
  // The FEN's halfmove clock starts the fifty-move cases at 98: two quiet moves bring it to 100
  // and the draw, one stops at 99. In the repetition cases the starting position counts as the
  // first occurrence, so four knight moves make the second and eight the third. The mate case
  // starts with the clock already at 100, which shows that checkmate is tested first.
  const verdict_case cases[] = {
      {"initial position", start_fen, {}, rule_verdict::ongoing},
      {"fool's mate", start_fen, {"f2f3", "e7e5", "g2g4", "d8h4"}, rule_verdict::checkmate},
      {"check that can be answered", start_fen, {"e2e4", "f7f6", "d1h5"}, rule_verdict::ongoing},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}, rule_verdict::stalemate},
      {"stalemate after the move", "7k/8/8/8/8/8/8/K5Q1 w - - 0 1", {"g1g6"}, rule_verdict::stalemate},
      {"fifty moves reached", "7k/8/8/8/8/8/8/KR6 w - - 98 60", {"b1b2", "h8g8"}, rule_verdict::fifty_moves},
      {"one ply short of fifty moves", "7k/8/8/8/8/8/8/KR6 w - - 98 60", {"b1b2"}, rule_verdict::ongoing},
      {"mate outranks the fifty-move rule", "R6k/6pp/8/8/8/8/8/K7 b - - 100 80", {}, rule_verdict::checkmate},
      {"third occurrence", start_fen,
       {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}, rule_verdict::repetition},
      {"second occurrence only", start_fen, {"g1f3", "g8f6", "f3g1", "f6g8"}, rule_verdict::ongoing},
      {"capture leaves bare kings", "7k/8/8/8/8/8/1r6/K7 w - - 0 1", {"a1b2"}, rule_verdict::insufficient_material},
  };
  for (const verdict_case& c : cases) {
    EXPECT_EQ(game_state_verdict(play(c.fen, c.moves)), c.expected) << c.name;
  }
}

TEST_F(Referee, InsufficientMaterial) {
  // Bare kings, a single minor piece, and bishops on squares of one colour are dead. Two knights,
  // or knight against bishop, are not, since a mate can still be set up on the board even if it
  // can't be forced.
  const struct {
    const char* fen;
    bool dead;
  } cases[] = {
      {"8/8/8/8/8/8/8/K6k w - - 0 1", true},
      {"8/8/8/8/8/8/8/KN5k w - - 0 1", true},
      {"8/8/8/8/8/8/8/Kb5k w - - 0 1", true},
      {"5b2/8/8/8/8/8/8/K1B4k w - - 0 1", true},   // both bishops on dark squares
      {"2b5/8/8/8/8/8/8/K1B4k w - - 0 1", false},  // opposite colours
      {"8/8/8/8/8/8/8/KNN4k w - - 0 1", false},
      {"8/8/8/8/8/8/8/KN4bk w - - 0 1", false},
      {"8/8/8/8/8/8/P7/K6k w - - 0 1", false},
      {"8/8/8/8/8/8/R7/K6k w - - 0 1", false},
      {"8/8/8/8/8/8/8/Kq5k w - - 0 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(insufficient_material(play(c.fen).pos), c.dead) << c.fen;
}

TEST_F(Referee, StandardAlgebraicNotation) {
  // The disambiguation rows need a rival piece that reaches the same square. Knights on b1 and f1
  // differ by file, giving Nbd2; rooks on a1 and a5 share the file, so the rank is used, R1a3; the
  // queen on a1 shares its file with a3 and its rank with c1, so both are needed, Qa1b2. Promotion
  // letters are lower case in coordinates and upper case in SAN.
  const struct {
    const char* fen;
    std::vector<std::string> before;
    const char* move;
    const char* san;
  } cases[] = {
      {start_fen, {}, "e2e4", "e4"},
      {start_fen, {}, "g1f3", "Nf3"},
      {start_fen, {"e2e4", "d7d5"}, "e4d5", "exd5"},
      {start_fen, {"f2f3", "e7e5", "g2g4"}, "d8h4", "Qh4#"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}, "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {}, "e1c1", "O-O-O"},
      {"4k3/8/8/8/8/8/8/1N1K1N2 w - - 0 1", {}, "b1d2", "Nbd2"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", {}, "a1a3", "R1a3"},
      {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", {}, "a1b2", "Qa1b2"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {}, "e5d6", "exd6"},
      {"8/P3k3/8/8/8/8/8/4K3 w - - 0 1", {}, "a7a8n", "a8=N"},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {}, "a7a8q", "a8=Q+"},
  };
  for (const auto& c : cases) {
    const position& pos = play(c.fen, c.before).pos;
    const move m = find_coordinate_move(pos, c.move);
    // Fatal, so that move_san is not asked to write move_none.
    ASSERT_NE(m, move_none) << c.move;
    EXPECT_EQ(move_san(pos, m), c.san) << c.fen << " " << c.move;
    // The reverse lookup gets the full text, with "#", "+" or "=N" where the row has one.
    EXPECT_EQ(find_san_move(pos, c.san), m) << c.san;
  }
}

TEST_F(Referee, EveryLegalMoveSurvivesBothNotations) {
  const char* fens[] = {
      start_fen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens) {
    const position& pos = play(fen).pos;
    move_list legal;
    movegen_legal(legal, pos);
    // Without this an empty move list would skip the loop and the test would pass without checking
    // a move.
    ASSERT_GT(legal.count, 0) << fen;
    for (int i = 0; i < legal.count; ++i) {
      const move m = legal.moves[i];
      EXPECT_EQ(find_coordinate_move(pos, move_coordinates(m)), m) << fen;
      // Comparing with m also proves the text unique: if two legal moves were written alike, the
      // lookup could return just one of them and the other would fail here.
      EXPECT_EQ(find_san_move(pos, move_san(pos, m)), m) << fen << " " << move_san(pos, m);
    }
  }
}

TEST_F(Referee, CoordinateMoveText) {
  // Form is judged without a board: two squares, a to h and 1 to 8, then optionally a lower-case
  // promotion piece. A king is no promotion piece, and the null move "0000" is refused too.
  const struct {
    const char* text;
    bool well_formed;
  } cases[] = {
      {"e2e4", true}, {"e7e8q", true}, {"a1h8", true}, {"e7e8n", true}, {"e7e8Q", false}, {"e7e8k", false},
      {"e2e", false}, {"e2e4qq", false}, {"i2e4", false}, {"e0e4", false}, {"E2E4", false}, {"0000", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(move_text_well_formed(c.text), c.well_formed) << c.text;
  const position& pos = play(start_fen).pos;
  // These three are well formed, so it is the position that rules them out: too long a pawn step,
  // an opponent's pawn, and a rook blocked by its own pawn.
  EXPECT_EQ(find_coordinate_move(pos, "e2e5"), move_none);
  EXPECT_EQ(find_coordinate_move(pos, "e7e5"), move_none);  // the other side's move
  EXPECT_EQ(find_coordinate_move(pos, "a1a2"), move_none);
}

// The message tells two failures apart: text that can't be read as a FEN, and a readable board
// that breaks the rules, such as one with two white kings.
TEST_F(Referee, FenCheckReportsTheModelsReason) {
  std::string error;
  EXPECT_TRUE(fen_is_playable("8/8/8/8/8/8/8/K6k w - - 0 1", error));
  EXPECT_FALSE(fen_is_playable("rnbqkbnr/pppp", error));
  EXPECT_NE(error.find("bad FEN"), std::string::npos) << error;
  EXPECT_FALSE(fen_is_playable("8/8/8/8/8/8/8/K5Kk w - - 0 1", error));
  EXPECT_NE(error.find("illegal position"), std::string::npos) << error;
  EXPECT_FALSE(fen_is_playable("k6R/8/8/8/8/8/8/K7 w - - 0 1", error));  // the side not to move in check
}

TEST_F(Referee, OpeningLines) {
  // The same object is passed to every parse below, so a successful parse must replace what the
  // one before left. The second line would show more than two moves if the first line's five were
  // kept.
  opening o;
  std::string error;
  ASSERT_TRUE(opening_parse("1. e4 e5 2. Nf3 Nc6 3. Bb5", o, error)) << error;
  EXPECT_TRUE(o.from_startpos);
  EXPECT_EQ(o.moves, (std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}));

  ASSERT_TRUE(opening_parse("startpos moves d2d4 g8f6", o, error)) << error;
  EXPECT_EQ(o.moves.size(), 2u);

  // An EPD keeps its four fields; the clocks are filled in.
  ASSERT_TRUE(opening_parse("4k3/8/8/8/8/8/4P3/4K3 w - - bm e4; id \"x\";", o, error)) << error;
  EXPECT_FALSE(o.from_startpos);
  EXPECT_EQ(o.fen, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");

  // Clocks that are given survive, and the moves stay in their own list instead of being applied
  // to the FEN.
  ASSERT_TRUE(opening_parse("fen 4k3/8/8/8/8/8/4P3/4K3 b - - 3 40 moves e8d7", o, error)) << error;
  EXPECT_EQ(o.fen, "4k3/8/8/8/8/8/4P3/4K3 b - - 3 40");
  EXPECT_EQ(o.moves, std::vector<std::string>{"e8d7"});

  EXPECT_FALSE(opening_parse("e4 e5 Ke3", o, error));
  // The message has to quote the offending move, so that a user can find it in a long line.
  EXPECT_NE(error.find("Ke3"), std::string::npos) << error;
  EXPECT_FALSE(opening_parse("f3 e5 g4 Qh4", o, error));  // already mate
  EXPECT_FALSE(opening_parse("8/8/8/8/8/8/8/K5Kk w - - 0 1", o, error));
  EXPECT_FALSE(opening_parse("8/8/8 w", o, error));
}

TEST_F(Referee, BuiltinOpeningsAreLegalAndDistinct) {
  const std::vector<opening> list = builtin_openings();
  EXPECT_EQ(static_cast<int>(list.size()), builtin_line_count());
  // Final positions are collected by hash: two lines that transpose into the same position would
  // share one entry and leave the set smaller than the list.
  std::set<uint64_t> ends;
  for (const opening& o : list) {
    game_state& game = play(o.fen, o.moves);
    EXPECT_EQ(game_state_verdict(game), rule_verdict::ongoing) << o.label;
    ends.insert(game.pos.hash);
  }
  EXPECT_EQ(ends.size(), list.size());
}

// The match's Chess960 rules: every start position is a legal Chess960 set-up, the standard one
// is number 518, and castles are played and written as the king taking its rook.
class Chess960Referee : public Referee {
 protected:
  // The switch is not part of the game state, so it has to be on before play() reads a FEN.
  // TearDown also runs after a failed assertion, which keeps the Chess960 rules from leaking into
  // tests that run later in the process.
  void SetUp() override { referee_use_chess960(true); }
  void TearDown() override { referee_use_chess960(false); }
};

TEST_F(Chess960Referee, StartPositionsAreTheNineHundredSixtyLegalSetUps) {
  EXPECT_EQ(chess960_start_fen(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
  std::vector<opening> list;
  std::string error;
  ASSERT_TRUE(openings_load("chess960", list, error)) << error;
  ASSERT_EQ(list.size(), 960u);
  std::set<std::string> ranks;
  for (const opening& o : list) {
    // White's back rank is the text after the last slash. It has no empty squares in a start
    // position, so it is exactly eight letters long.
    const std::string rank = o.fen.substr(o.fen.find_last_of('/') + 1, 8);
    ranks.insert(rank);
    // Indices are files counted from 0. For RNBQKBNR the rooks are at 0 and 7 with the king
    // between them at 4, and the bishops at 2 and 5 differ in parity, which on one rank means
    // opposite colours.
    const size_t king = rank.find('K'), bishop = rank.find('B');
    EXPECT_LT(rank.find('R'), king) << o.fen;
    EXPECT_GT(rank.rfind('R'), king) << o.fen;
    EXPECT_NE(bishop % 2, rank.rfind('B') % 2) << o.fen;
    game_state& game = play(o.fen);
    // Four set bits, for the four castling rights that a start position grants.
    EXPECT_EQ(game.pos.castle_rights, 15) << o.fen;
  }
  // The list length alone would not notice a set-up that appears twice.
  EXPECT_EQ(ranks.size(), 960u);
}

TEST_F(Chess960Referee, CastlesAreTheKingTakingItsRook) {
  // The king stands on b1 with rooks on a1, g1 and h1. Castling towards a1 is written b1a1, a
  // capture of the own rook, which no ordinary move could be.
  game_state& game = play("rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w KQkq - 0 1");
  const move castle = find_coordinate_move(game.pos, "b1a1");
  ASSERT_NE(castle, move_none);
  EXPECT_EQ(move_san(game.pos, castle), "O-O-O");
  EXPECT_EQ(find_san_move(game.pos, "O-O-O"), castle);
  // c1 is also where the king lands after O-O-O, so the step there must not be mistaken for the
  // castle.
  EXPECT_EQ(move_kind(find_coordinate_move(game.pos, "b1c1")), 0);  // a plain king step
  // Played after the notation checks, because SAN is written and read in the position before the
  // move. The king ends on c1 and the rook on d1, wherever they started.
  game_state_play(game, castle);
  EXPECT_EQ(game.pos.cells[sq_c1], white_king);
  EXPECT_EQ(game.pos.cells[sq_d1], white_rook);
  std::string reason;
  EXPECT_TRUE(fen_is_playable("rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w HAha - 0 1", reason)) << reason;
}

}  // namespace
