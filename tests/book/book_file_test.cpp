// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the book file: record count, big-endian fields, the search for a key's first
// record, opening and reopening by the options, and a file that shrinks under the open book.

#include <algorithm>
#include <filesystem>

#include "book_fixture.h"

namespace {

using BookFile = BookTest;

TEST_F(BookFile, RecordsAreSixteenBigEndianBytes) {
  open_book({{0x0102030405060708ULL, 0x090A, 0x0B0C, 0x0D0E, 0x0F10}, {0xFFFFFFFFFFFFFFFFULL, 0xFFFF, 0x8000, 1, 2}});
  EXPECT_EQ(book_record_count(), 2);
  book_entry first{};
  ASSERT_TRUE(read_entry(0, first));
  EXPECT_EQ(first.key, 0x0102030405060708ULL);
  EXPECT_EQ(first.move, 0x090A);
  EXPECT_EQ(first.weight, 0x0B0C);
  EXPECT_EQ(first.aux_a, 0x0D0E);
  EXPECT_EQ(first.aux_b, 0x0F10);
  book_entry second{};
  ASSERT_TRUE(read_entry(1, second));
  EXPECT_EQ(second.key, 0xFFFFFFFFFFFFFFFFULL);
  EXPECT_EQ(second.move, 0xFFFF);
  EXPECT_EQ(second.weight, 0x8000);
}

TEST_F(BookFile, PartialRecordAtTheEndIsNeverRead) {
  std::vector<unsigned char> bytes = book_bytes({{10, 1, 1}, {20, 2, 2}});
  bytes.push_back(0x7F);  // 33 bytes
  book_open(dir_.write("odd.bin", bytes).c_str());
  ASSERT_TRUE(book_is_open());
  EXPECT_EQ(book_record_count(), 2);
  EXPECT_EQ(book_find_first(20), 1);
  EXPECT_EQ(book_find_first(0x7F00000000000000ULL), 2);

  book_open(dir_.write("short.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}).c_str());
  ASSERT_TRUE(book_is_open());
  EXPECT_EQ(book_record_count(), 0);
  EXPECT_EQ(book_find_first(0x0102030405060708ULL), 0);
}

TEST_F(BookFile, FindFirstReturnsTheFirstRecordOfTheKeyOrTheCount) {
  // Keys 5, 7 x3, 9 x2, 12, with unsigned order across the sign bit.
  const std::vector<book_record> records = {{5, 1, 1},  {7, 2, 1},  {7, 3, 1},  {7, 4, 1},
                                            {9, 5, 1},  {9, 6, 1},  {12, 7, 1}, {0x8000000000000000ULL, 8, 1},
                                            {~0ULL, 9, 1}};
  open_book(records);
  const struct {
    uint64_t key;
    int64_t first;
  } cases[] = {{5, 0}, {7, 1}, {9, 4}, {12, 6}, {0x8000000000000000ULL, 7}, {~0ULL, 8},
               {0, 9}, {6, 9},  {8, 9}, {13, 9}, {0x7FFFFFFFFFFFFFFFULL, 9}};
  for (const auto& c : cases) EXPECT_EQ(book_find_first(c.key), c.first) << c.key;

  // Every run length of one key, at every place in a book of every size up to 12.
  for (int size = 1; size <= 12; ++size) {
    for (int start = 0; start < size; ++start) {
      for (int run = 1; start + run <= size; ++run) {
        std::vector<book_record> book;
        for (int i = 0; i < size; ++i) {
          const uint64_t key = i < start ? 100 + i : i < start + run ? 500 : 900 + i;
          book.push_back({key, static_cast<uint16_t>(i + 1), 1});
        }
        open_book(book);
        ASSERT_EQ(book_find_first(500), start) << size << " " << start << " " << run;
        ASSERT_EQ(book_find_first(501), size);
      }
    }
  }
}

TEST_F(BookFile, MissingFileLeavesTheBookClosedAndSilent) {
  book_open(dir_.file("absent.bin").c_str());
  EXPECT_FALSE(book_is_open());
  EXPECT_EQ(book_record_count(), 0);
  EXPECT_EQ(book_move_choose(position_from(start_fen)), move_none);
  for (const char* not_a_file : {dir_.path().c_str(), "/dev/null", "/dev/zero"}) {
    book_open(not_a_file);
    EXPECT_FALSE(book_is_open()) << not_a_file;
    EXPECT_EQ(book_move_choose(position_from(start_fen)), move_none);
  }
  book_close();
  book_close();  // closing a closed book is harmless
  EXPECT_FALSE(book_is_open());
}

TEST_F(BookFile, ReopenFollowsOwnBookAndBookFile) {
  const std::string file = dir_.write("own.bin", book_bytes({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  option_store_value("BookFile", file.c_str());
  option_store_value("OwnBook", "true");
  book_reopen();
  EXPECT_TRUE(book_is_open());
  EXPECT_EQ(book_record_count(), 3);

  option_store_value("OwnBook", "false");
  book_reopen();
  EXPECT_FALSE(book_is_open());

  option_store_value("OwnBook", "true");
  option_store_value("BookFile", dir_.file("missing.bin").c_str());
  book_reopen();
  EXPECT_FALSE(book_is_open());

  book_state_reset();
  EXPECT_EQ(book_record_count(), 0);
  options_load_defaults();
}

// The file was sound when it was opened; a disk that changes under the engine costs
// the book move, never the game.
TEST_F(BookFile, FileShrinkingUnderAnOpenBookGivesNoRecordAndNoMove) {
  const position pos = position_from(start_fen);
  std::vector<book_record> records;
  for (uint64_t key = 1; key <= 1000; ++key) records.push_back({key, 1, 1});
  records.push_back({pos.hash, book_move_word("e2e4"), 1});  // sorts after the small keys
  records.push_back({~0ULL, 1, 1});
  std::sort(records.begin(), records.end(), [](const book_record& a, const book_record& b) { return a.key < b.key; });
  const std::string file = dir_.write("shrink.bin", book_bytes(records));
  book_open(file.c_str());
  ASSERT_TRUE(book_is_open());
  ASSERT_EQ(move_text(book_move_choose(pos)), "e2e4");

  std::filesystem::resize_file(file, 9000);  // the records from index 562 on are gone
  book_entry entry{};
  EXPECT_FALSE(read_entry(600, entry));      // at byte 9600, away from anything the stream may hold
  EXPECT_FALSE(read_entry(562, entry));      // a record cut in two
  EXPECT_TRUE(read_entry(561, entry));       // what is left still reads
  EXPECT_EQ(entry.key, 562u);
  EXPECT_EQ(book_move_choose(pos), move_none);

  std::filesystem::resize_file(file, 0);
  EXPECT_EQ(book_find_first(pos.hash), book_record_count());
  EXPECT_EQ(book_move_choose(pos), move_none);

  // Written back whole, the same open book answers again.
  dir_.write("shrink.bin", book_bytes(records));
  EXPECT_EQ(move_text(book_move_choose(pos)), "e2e4");
}

TEST(BookFileBytes, ReadIntegerTakesOneToEightBytesMostSignificantFirst) {
  scratch_dir dir;
  ASSERT_TRUE(dir.ok());
  const std::string file = dir.write("bytes.bin", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11});
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  uint64_t value = 1;
  EXPECT_TRUE(read_integer(f, 0, value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(read_integer(f, -3, value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(read_integer(f, 1, value));
  EXPECT_EQ(value, 0x12u);
  EXPECT_TRUE(read_integer(f, 8, value));
  EXPECT_EQ(value, 0x3456789ABCDEF011ULL);
  EXPECT_FALSE(read_integer(f, 1, value));
  std::fclose(f);
}

}  // namespace
