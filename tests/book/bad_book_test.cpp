// SPDX-License-Identifier: GPL-3.0-or-later
// Book files of any content: noise, unsorted and truncated records never crash the
// choice; at worst it finds no move, and what it finds is legal.

#include <cstdlib>
#include <random>

#include "board/movegen.h"
#include "book_fixture.h"

namespace {

using BadBook = BookTest;

const char* const probe_fens[] = {
    start_fen,
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
    "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
    "8/8/8/8/8/8/8/K6k w - - 0 1",
};

bool is_legal(const position& pos, move m) {
  move_list legal;
  movegen_legal(legal, pos);
  for (int i = 0; i < legal.count; ++i) {
    if (legal.moves[i] == m) return true;
  }
  return false;
}

void expect_none_or_legal(const char* what) {
  for (const char* fen : probe_fens) {
    const position pos = position_from(fen);
    for (int i = 0; i < 20; ++i) {
      const move m = book_move_choose(pos);
      if (m != move_none) {
        ASSERT_TRUE(is_legal(pos, m)) << what << ": " << fen << " " << move_text(m);
      }
    }
  }
}

TEST_F(BadBook, NoiseFilesOfEverySizeFindNoneOrLegalMoves) {
  std::mt19937 random(99);
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 33u, 160u, 4095u, 4096u, 70001u}) {
    std::vector<unsigned char> bytes(size);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    book_open(dir_.write("noise.bin", bytes).c_str());
    ASSERT_TRUE(book_is_open());
    EXPECT_EQ(book_record_count(), static_cast<int64_t>(size / 16));
    expect_none_or_legal("noise");
  }
}

// Records of the probed positions with random move words and weights, in random order:
// the bisection may miss records but never fails.
TEST_F(BadBook, UnsortedRecordsWithRandomMovesFindNoneOrLegalMoves) {
  std::vector<uint64_t> keys;
  for (const char* fen : probe_fens) keys.push_back(position_from(fen).hash);
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    std::vector<book_record> records;
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) {
      const uint64_t key = random() % 3 == 0 ? (uint64_t{random()} << 32 | random()) : keys[random() % keys.size()];
      records.push_back({key, static_cast<uint16_t>(random()), static_cast<uint16_t>(random())});
    }
    if (round % 2 == 1) {
      std::sort(records.begin(), records.end(), [](const book_record& a, const book_record& b) { return a.key < b.key; });
    }
    open_book(records);
    expect_none_or_legal(round % 2 == 1 ? "sorted random" : "unsorted random");
  }
}

// Tens of thousands of heavy records of one key: the running weight sum goes past 2^31.
TEST_F(BadBook, WeightSumBeyondThirtyTwoBitsStillChooses) {
  const position pos = position_from(start_fen);
  std::vector<book_record> records(40000, {pos.hash, book_move_word("e2e4"), 65535});
  records.back().move = book_move_word("d2d4");
  open_book(records);
  // The last record keeps its draw only with probability 65535 / sum, below one draw in
  // 32768 here; a sum wrapped to a negative 32-bit number would keep it every time.
  // A fixed seed makes the draw repeatable.
  std::srand(1);
  const move m = book_move_choose(pos);
  ASSERT_NE(m, move_none);
  EXPECT_EQ(move_text(m), "e2e4");
}

}  // namespace
