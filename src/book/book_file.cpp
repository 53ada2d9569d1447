// SPDX-License-Identifier: GPL-3.0-or-later
// The book file: opening and closing, big-endian record reads and the lower-bound search by key.
// Nothing of the file is cached; every probe seeks and reads, and a record the file no
// longer holds is no book move.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "book/book.h"
#include "core/data_files.h"
#include "core/option_values.h"
#include "core/output.h"

namespace {

std::FILE* book_file = nullptr;
int64_t record_count = 0;

}  // namespace

void book_state_reset() {
  book_file = nullptr;
  record_count = 0;
}

void book_open(const char* file_name) {
  book_close();
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come. Only a
  // regular file is a book: a FIFO, a directory or a device has no records to read,
  // so it counts as a file that cannot be opened.
  const int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return;
  }
  // 64-bit offsets: a book of 2 GB or more still counts its records correctly.
  if (fseeko(file, 0, SEEK_END) != 0) fatal_error("book_open(): fseek(): %s\n", std::strerror(errno));
  const off_t size = ftello(file);
  if (size < 0) fatal_error("book_open(): ftell(): %s\n", std::strerror(errno));
  book_file = file;
  record_count = static_cast<int64_t>(size) / book_record_size;
}

void book_close() {
  if (book_file == nullptr) return;
  std::FILE* file = book_file;
  book_file = nullptr;
  record_count = 0;
  if (std::fclose(file) != 0) fatal_error("book_close(): fclose(): %s\n", std::strerror(errno));
}

void book_reopen() {
  book_close();
  if (!option_read_bool("OwnBook")) return;
  // A relative name missing from the working directory is looked for beside the program
  // and in the installed data directory.
  char path[data_path_size];
  if (data_file_locate(option_read_string("BookFile"), path, sizeof path)) book_open(path);
}

bool book_is_open() { return book_file != nullptr; }

int64_t book_record_count() { return record_count; }

bool read_integer(std::FILE* file, int byte_count, uint64_t& value) {
  value = 0;
  for (int i = 0; i < byte_count; ++i) {
    const int byte = std::fgetc(file);
    if (byte == EOF) return false;
    value = (value << 8) | static_cast<uint64_t>(byte);
  }
  return true;
}

bool read_entry(int64_t index, book_entry& entry) {
  entry = book_entry{};
  // The record count was taken at opening; the file may have been cut or rewritten
  // under the engine since. Whatever it cannot give is no book move, never an exit
  // in the middle of a game. The error state is cleared so that the next lookup
  // asks the file afresh.
  uint64_t key = 0, move_word = 0, weight = 0, aux_a = 0, aux_b = 0;
  const bool whole = fseeko(book_file, static_cast<off_t>(index * book_record_size), SEEK_SET) == 0 &&
                     read_integer(book_file, 8, key) && read_integer(book_file, 2, move_word) &&
                     read_integer(book_file, 2, weight) && read_integer(book_file, 2, aux_a) &&
                     read_integer(book_file, 2, aux_b);
  if (!whole) {
    std::clearerr(book_file);
    return false;
  }
  entry = {key, static_cast<uint16_t>(move_word), static_cast<uint16_t>(weight), static_cast<uint16_t>(aux_a),
           static_cast<uint16_t>(aux_b)};
  return true;
}

int64_t book_find_first(uint64_t key) {
  if (book_file == nullptr || record_count == 0) return record_count;
  int64_t left = 0;
  int64_t right = record_count - 1;
  book_entry entry;
  while (left < right) {
    const int64_t middle = (left + right) / 2;
    if (!read_entry(middle, entry)) return record_count;
    if (key <= entry.key) {
      right = middle;
    } else {
      left = middle + 1;
    }
  }
  return read_entry(left, entry) && entry.key == key ? left : record_count;
}
