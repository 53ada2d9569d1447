// SPDX-License-Identifier: GPL-3.0-or-later
// The book's choice on small books written by the tests: the weighted draw, records that
// cannot be played, and castling in both forms books use.

#include <map>

#include "book_fixture.h"

namespace {

using BookChoice = BookTest;

constexpr char castles_fen[] = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";

// How often each move text comes out of `probes` calls.
std::map<std::string, int> tally(const position& pos, int probes) {
  std::map<std::string, int> counts;
  for (int i = 0; i < probes; ++i) {
    const move m = book_move_choose(pos);
    ++counts[m == move_none ? "none" : move_text(m)];
  }
  return counts;
}

TEST_F(BookChoice, WeightsOneOneAndTwoGiveAQuarterAQuarterAndAHalf) {
  const position pos = position_from(start_fen);
  open_book({{pos.hash - 1, book_move_word("a2a3"), 50},
             {pos.hash, book_move_word("e2e4"), 1},
             {pos.hash, book_move_word("d2d4"), 1},
             {pos.hash, book_move_word("g1f3"), 2},
             {pos.hash + 1, book_move_word("h2h3"), 50}});
  constexpr int probes = 20000;
  const std::map<std::string, int> counts = tally(pos, probes);
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_NEAR(counts.at("e2e4") / double(probes), 0.25, 0.03);
  EXPECT_NEAR(counts.at("d2d4") / double(probes), 0.25, 0.03);
  EXPECT_NEAR(counts.at("g1f3") / double(probes), 0.50, 0.03);
}

TEST_F(BookChoice, RecordsThatCannotBePlayedGiveNoMove) {
  const position pos = position_from(start_fen);
  const struct {
    const char* what;
    uint16_t move;
    uint16_t weight;
  } cases[] = {
      {"weight 0", book_move_word("e2e4"), 0},
      {"move field 0", 0, 5},
      {"illegal move", book_move_word("e2e5"), 5},
      {"no man on the square", book_move_word("e4e5"), 5},
      {"bits above the from-square", static_cast<uint16_t>(book_move_word("e2e4") | 0x1000), 5},
      {"castle without rights", book_move_word("e1g1"), 5},
  };
  for (const auto& c : cases) {
    open_book({{pos.hash, c.move, c.weight}});
    EXPECT_EQ(book_move_choose(pos), move_none) << c.what;
  }
  open_book({{pos.hash ^ 1, book_move_word("e2e4"), 5}});
  EXPECT_EQ(book_move_choose(pos), move_none) << "position outside the book";
}

// The draw comes first: a drawn record that cannot be played answers no move even when
// another record of the key could have been.
TEST_F(BookChoice, DrawIsMadeBeforeTheLegalityTest) {
  const position pos = position_from(start_fen);
  open_book({{pos.hash, book_move_word("e2e5"), 1}, {pos.hash, book_move_word("e2e4"), 1}});
  constexpr int probes = 4000;
  const std::map<std::string, int> counts = tally(pos, probes);
  EXPECT_NEAR(counts.at("none") / double(probes), 0.5, 0.05);
  EXPECT_NEAR(counts.at("e2e4") / double(probes), 0.5, 0.05);
}

struct castle_case {
  const char* fen;
  const char* record;  // as the book writes it
  const char* played;  // the move's text, or "none"
  bool castle;         // whether the move played is a castle
};

const castle_case castle_cases[] = {
    {castles_fen, "e1g1", "e1g1", true},
    {castles_fen, "e1h1", "e1g1", true},
    {castles_fen, "e1c1", "e1c1", true},
    {castles_fen, "e1a1", "e1c1", true},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8h8", "e8g8", true},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8a8", "e8c8", true},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8g8", "e8g8", true},
    {"r3k2r/ppppp1pp/8/8/8/8/PPPPP2P/R3K2R w KQkq - 0 1", "e1h1", "e1g1", true},
    // Castling not legal: no right, a man in the way, the passing square attacked.
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1", "e1h1", "none", false},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1", "e1g1", "none", false},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3KB1R w KQkq - 0 1", "e1h1", "none", false},
    {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/RN2K2R w KQkq - 0 1", "e1a1", "none", false},
    {"r3k2r/ppppp1pp/8/8/8/7b/PPPPP2P/R3K2R w KQkq - 0 1", "e1h1", "none", false},
    // A rook standing on e1 moving to h1 is a plain move, not a castle.
    {"7k/8/8/8/8/8/8/K3R3 w - - 0 1", "e1h1", "e1h1", false},
};

TEST_F(BookChoice, CastlingPlaysInBothBookForms) {
  for (const castle_case& c : castle_cases) {
    const position pos = position_from(c.fen);
    open_book({{pos.hash, book_move_word(c.record), 1}});
    const move m = book_move_choose(pos);
    EXPECT_EQ(m == move_none ? "none" : move_text(m), c.played) << c.fen << " " << c.record;
    EXPECT_EQ(m != move_none && move_kind(m) == move_castle, c.castle) << c.fen << " " << c.record;
  }
}

// Kinds come from the legal move: an en-passant capture and a promotion match by squares.
TEST_F(BookChoice, KindBitsComeFromTheLegalMove) {
  const position ep = position_from("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3");
  open_book({{ep.hash, book_move_word("e5f6"), 1}});
  const move capture = book_move_choose(ep);
  EXPECT_EQ(move_text(capture), "e5f6");
  EXPECT_EQ(move_kind(capture), move_en_passant);

  const position promote = position_from("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  open_book({{promote.hash, book_move_word("b7b8"), 1}});
  const move promotion = book_move_choose(promote);
  EXPECT_TRUE(move_is_promotion(promotion));
  EXPECT_EQ(promotion & 0x0FFF, book_move_word("b7b8"));
}

}  // namespace
