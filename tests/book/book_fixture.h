// SPDX-License-Identifier: GPL-3.0-or-later
// Small book files written by the tests, and a fixture that sets up the chess model,
// the option registry and a fixed random sequence.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board_tables.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/weights.h"
#include "shell/options.h"
#include "support/scratch/scratch_dir.h"

struct book_record {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint16_t aux_a = 0;
  uint16_t aux_b = 0;
};

// The records as stored: big-endian, 16 bytes each, in the order given.
inline std::vector<unsigned char> book_bytes(const std::vector<book_record>& records) {
  std::vector<unsigned char> bytes;
  auto put = [&bytes](uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  for (const book_record& r : records) {
    put(r.key, 8);
    put(r.move, 2);
    put(r.weight, 2);
    put(r.aux_a, 2);
    put(r.aux_b, 2);
  }
  return bytes;
}

// A book move word from square names: "e2e4" -> from << 6 | to over indexes a1 = 0 .. h8 = 63.
constexpr uint16_t book_move_word(const char* text) {
  return static_cast<uint16_t>(((text[1] - '1') * 8 + (text[0] - 'a')) << 6 | ((text[3] - '1') * 8 + (text[2] - 'a')));
}

inline position position_from(const char* fen) {
  position pos;
  board_from_fen(pos, fen);
  return pos;
}

inline std::string move_text(move m) {
  char text[8];
  move_to_text(m, text, sizeof text);
  return text;
}

class BookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    board_tables_init();
    piece_value_fill();
    options_load_defaults();
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    std::srand(20261222);
  }
  void TearDown() override { book_close(); }

  // Writes the records to a file of the scratch directory and opens it as the book.
  void open_book(const std::vector<book_record>& records, const std::string& name = "test.bin") {
    book_open(dir_.write(name, book_bytes(records)).c_str());
    ASSERT_TRUE(book_is_open());
  }

  scratch_dir dir_;
};
