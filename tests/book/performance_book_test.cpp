// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's choices from a real book, performance.bin, checked against the file's
// records read independently here.

#include <fstream>
#include <map>
#include <vector>

#include "board/make_move.h"
#include "board/movegen.h"
#include "book_fixture.h"
#include "support/paths.h"

namespace {

// Every record of the file, read in one go.
std::vector<book_record> read_whole_book(const std::string& path) {
  // A file that can't be opened gives no bytes, so the result is an empty vector rather than an
  // error.
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<book_record> records;
  // Stops before a trailing piece shorter than 16 bytes: 40 bytes give two records, at 0 and 16.
  for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
    auto field = [&](std::size_t offset, int count) {
      uint64_t value = 0;
      // Big-endian, first byte highest: 0x12 then 0x34 gives 0x1234.
      for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + offset + i];
      return value;
    };
    records.push_back({field(0, 8), static_cast<uint16_t>(field(8, 2)), static_cast<uint16_t>(field(10, 2)),
                       static_cast<uint16_t>(field(12, 2)), static_cast<uint16_t>(field(14, 2))});
  }
  return records;
}

// A key may have several records; they come back in file order, and an absent key gives an empty
// vector.
std::vector<book_record> records_of(const std::vector<book_record>& book, uint64_t key) {
  std::vector<book_record> found;
  for (const book_record& r : book) {
    if (r.key == key) found.push_back(r);
  }
  return found;
}

// The legal move a record names, found here by squares and the rook-square castle form.
move legal_move_of(const position& pos, uint16_t word) {
  move_list legal;
  movegen_legal(legal, pos);
  for (int i = 0; i < legal.count; ++i) {
    const move m = legal.moves[i];
    // The low twelve bits are from << 6 | to, so e2e4 is 12 << 6 | 28 = 796. The word itself is
    // not masked: one with a higher bit set matches nothing.
    if ((m & 0x0FFF) == word) return m;
    if (move_kind(m) == move_castle) {
      const int to = m & 63;
      // King target to rook corner: g1 (6) becomes h1 (7), c1 (2) becomes a1 (0).
      const int rook = (to & 7) == 6 ? to + 1 : to - 2;
      if (((m & 0x0FC0) | rook) == word) return m;
    }
  }
  return move_none;
}

class PerformanceBook : public BookTest {
 protected:
  void open_real_book(const std::string& path) {
    book_open(path.c_str());
    ASSERT_TRUE(book_is_open());
    // The exact count ties the tests to one edition of the book, on which the listed moves and the
    // castle search depend.
    ASSERT_EQ(book_record_count(), 92954);
  }
};

TEST_F(PerformanceBook, StartPositionPlaysItsListedMovesByWeight) {
  KELM_REQUIRE_FILE(path, kelm_test::book_file());
  open_real_book(path);
  const position pos = position_from(start_fen);
  const std::vector<book_record> listed = records_of(read_whole_book(path), pos.hash);
  ASSERT_FALSE(listed.empty());
  std::map<std::string, double> share;
  double total = 0;
  for (const book_record& r : listed) total += r.weight;
  // Shares are summed per move, so two records naming the same move count together. Weights 30 and
  // 10 give 0.75 and 0.25.
  for (const book_record& r : listed) share[move_text(legal_move_of(pos, r.move))] += r.weight / total;

  // At this count the standard error of a share is at most about 0.004, well inside the 0.03
  // tolerance.
  constexpr int probes = 15000;
  std::map<std::string, int> counts;
  for (int i = 0; i < probes; ++i) {
    const move m = book_move_choose(pos);
    ASSERT_NE(m, move_none);
    ++counts[move_text(m)];
  }
  for (const auto& [text, count] : counts) EXPECT_TRUE(share.count(text)) << text << " is not in the book";
  // A listed move that was never played reads as zero here, which passes only if its share is
  // within the tolerance.
  for (const auto& [text, expected] : share) EXPECT_NEAR(counts[text] / double(probes), expected, 0.03) << text;
}

TEST_F(PerformanceBook, PositionsOutsideTheBookGetNoMove) {
  KELM_REQUIRE_FILE(path, kelm_test::book_file());
  open_real_book(path);
  const char* outside[] = {"8/8/8/8/8/8/8/K6k w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/7P/PPPPPPP1/RNBQKBNR b KQkq - 0 1",
                           "r1bqkbnr/pppppppp/n7/8/8/N7/PPPPPPPP/R1BQKBNR w KQkq - 2 2"};
  const std::vector<book_record> book = read_whole_book(path);
  for (const char* fen : outside) {
    const position pos = position_from(fen);
    // Confirms through the independent reader that the key is absent, so that move_none is the
    // right answer.
    ASSERT_TRUE(records_of(book, pos.hash).empty()) << fen;
    EXPECT_EQ(book_move_choose(pos), move_none) << fen;
  }
}

// A castle record written as the king moving onto its rook, met along the book's lines
// within `depth` plies: the position and the castle it names.
bool find_rook_square_castle(position& pos, const std::multimap<uint64_t, book_record>& by_key, int depth,
                             position* found, move* castle) {
  const auto [first, last] = by_key.equal_range(pos.hash);
  for (auto it = first; it != last; ++it) {
    const book_record& r = it->second;
    const int from = (r.move >> 6) & 63;
    const int to = r.move & 63;
    // The squares are e1 to h1 or a1, and e8 to h8 or a8.
    const bool rook_form = (from == 4 && (to == 7 || to == 0)) || (from == 60 && (to == 63 || to == 56));
    const move m = legal_move_of(pos, r.move);
    if (m == move_none || r.weight == 0) continue;
    // Both tests are needed: a rook on e1 going to h1 has the same word, and a castle may also be
    // written e1g1.
    if (rook_form && move_kind(m) == move_castle) {
      *found = pos;
      *castle = m;
      return true;
    }
  }
  if (depth == 0) return false;
  // Goes deeper only after this position's own records have failed, depth first, so the castle
  // found need not be the nearest.
  for (auto it = first; it != last; ++it) {
    const move m = legal_move_of(pos, it->second.move);
    if (m == move_none) continue;
    undo_record undo;
    board_make_move(pos, m, undo);
    const bool hit = find_rook_square_castle(pos, by_key, depth - 1, found, castle);
    // Undone before the hit is returned, so the caller's position is restored either way; `found`
    // keeps its own copy.
    board_unmake_move(pos, m, undo);
    if (hit) return true;
  }
  return false;
}

// Follows the book from the initial position to a castle written as the king moving onto
// its rook, then checks that the engine plays that castle about as often as its weight says.
TEST_F(PerformanceBook, CastleRecordsOnTheRookSquarePlayTheCastle) {
  KELM_REQUIRE_FILE(path, kelm_test::book_file());
  open_real_book(path);
  std::multimap<uint64_t, book_record> by_key;
  for (const book_record& r : read_whole_book(path)) by_key.emplace(r.key, r);

  position walk = position_from(start_fen);
  position pos;
  move castle = move_none;
  ASSERT_TRUE(find_rook_square_castle(walk, by_key, 12, &pos, &castle));
  double total = 0;
  double weight = 0;
  const auto [first, last] = by_key.equal_range(pos.hash);
  for (auto it = first; it != last; ++it) {
    total += it->second.weight;
    // Compares moves, not words, so both spellings of the castle add to its weight.
    if (legal_move_of(pos, it->second.move) == castle) weight += it->second.weight;
  }
  constexpr int probes = 4000;
  int castles = 0;
  for (int i = 0; i < probes; ++i) castles += book_move_choose(pos) == castle;
  EXPECT_GT(castles, 0) << move_text(castle);
  EXPECT_NEAR(castles / double(probes), weight / total, 0.05) << move_text(castle);
}

}  // namespace
