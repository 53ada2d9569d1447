// SPDX-License-Identifier: GPL-3.0-or-later
// The opening book: a file of 16-byte big-endian records sorted by position key,
// read record by record on every probe, and the weighted random choice among the
// records of one position.
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/geometry.h"

struct position;

// One record as stored: key (8 bytes), move, weight and two ignored words (2 bytes each).
struct book_entry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint16_t aux_a;
  uint16_t aux_b;
};

constexpr int book_record_size = 16;

// At start-up: no file open, no records.
void book_state_reset();
// Opens the file for reading; a file that cannot be opened leaves the book closed, silently.
void book_open(const char* file_name);
// Closes the file when one is open.
void book_close();
// Closes the book, then opens "BookFile" when "OwnBook" is on.
void book_reopen();

// Whether a book file is open, and how many whole records it holds (0 when closed).
bool book_is_open();
int64_t book_record_count();

// Reads `byte_count` (1..8) bytes of `file`, most significant first, into `value`; 0 for
// a count of 0 or less. False when the file ends first or cannot be read.
bool read_integer(std::FILE* file, int byte_count, uint64_t& value);
// Reads the record with this index (0 .. count - 1) of the open book. False when the
// file no longer holds it (it shrank since it was opened) or cannot be read: the
// lookup then finds no book move and the engine searches.
bool read_entry(int64_t index, book_entry& entry);
// Index of the first record with this key, or the record count when there is none or
// the file cannot give it.
int64_t book_find_first(uint64_t key);

// floor(r * n / 32768) for the next value r 0..32767 of the C library's generator.
int64_t book_random_below(int64_t n);
// Whether a legal move plays a book move word. Besides the exact from and to squares, a
// castle also matches the king moving onto its own rook's square (e1h1, e1a1, e8h8, e8a8),
// the form most book files use.
bool book_move_matches(move legal, uint16_t book_move);
// The book's move for the position, drawn by weight among its records, or move_none.
move book_move_choose(const position& pos);
