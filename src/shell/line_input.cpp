// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/line_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/output.h"

line_reader stdin_reader{0, 0, 0, false, false, {}};

namespace {

void report_overlong_line() {
  protocol_print_line("info string command line longer than %d characters ignored", line_length_max);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool word_is(const char* word, std::size_t length, const char* text) {
  return length == std::strlen(text) && std::memcmp(word, text, length) == 0;
}

// The line feed of the first buffered line, or nullptr while the line is incomplete.
const char* first_line_feed(const line_reader& reader) {
  const int waiting = reader.end - reader.start;
  if (waiting <= 0) return nullptr;
  return static_cast<const char*>(std::memchr(reader.bytes + reader.start, '\n', static_cast<std::size_t>(waiting)));
}

// While inside an overlong line, drops the bytes up to and including its line feed.
void discard_overlong_line(line_reader& reader) {
  if (!reader.discarding) return;
  const char* feed = first_line_feed(reader);
  if (feed == nullptr) {
    reader.start = reader.end = 0;
    return;
  }
  reader.start = static_cast<int>(feed - reader.bytes) + 1;
  reader.discarding = false;
}

// One read() into the free end of the buffer. With `wait` false the caller knows the
// descriptor is readable, so the read does not block.
void read_once(line_reader& reader, bool wait) {
  if (reader.start > 0) {
    // Make room at the end: the unread bytes move to the front.
    std::memmove(reader.bytes, reader.bytes + reader.start, static_cast<std::size_t>(reader.end - reader.start));
    reader.end -= reader.start;
    reader.start = 0;
  }
  if (reader.end == line_buffer_size) {
    // The buffer is full and holds no line feed: the line is too long to act on.
    report_overlong_line();
    reader.start = reader.end = 0;
    reader.discarding = true;
  }
  for (;;) {
    const ssize_t got = read(reader.fd, reader.bytes + reader.end, static_cast<std::size_t>(line_buffer_size - reader.end));
    if (got > 0) {
      reader.end += static_cast<int>(got);
      discard_overlong_line(reader);
      return;
    }
    if (got == 0) {
      reader.end_of_input = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever started us.
      if (!wait) return;
      pollfd request{reader.fd, POLLIN, 0};
      poll(&request, 1, -1);
      continue;
    }
    fatal_error("my_file_read_line(): fgets(): %s\n", std::strerror(errno));
  }
}

}  // namespace

void line_reader_open(line_reader& reader, int fd) {
  reader.fd = fd;
  reader.start = reader.end = 0;
  reader.end_of_input = false;
  reader.discarding = false;
}

bool line_reader_has_line(const line_reader& reader) {
  return reader.end_of_input || first_line_feed(reader) != nullptr;
}

bool line_reader_poll(line_reader& reader) {
  if (line_reader_has_line(reader)) return true;
  pollfd request{reader.fd, POLLIN, 0};
  const int ready = poll(&request, 1, 0);
  // A poll cut short by a signal says nothing about the input: the next poll asks
  // again. Any other failure counts as ready, so that the read meets the error.
  if (ready < 0) return errno != EINTR;
  if (ready == 0 || request.revents == 0) return false;
  if ((request.revents & (POLLIN | POLLHUP)) == 0) return true;  // POLLERR, POLLNVAL
  read_once(reader, false);
  return line_reader_has_line(reader);
}

bool my_file_read_line(line_reader& reader, char* line, int size) {
  for (;;) {
    while (!line_reader_has_line(reader)) read_once(reader, true);
    const char* feed = first_line_feed(reader);
    const char* begin = reader.bytes + reader.start;
    // At the end of input the bytes after the last line feed are the last line.
    const char* end = feed != nullptr ? feed : reader.bytes + reader.end;
    if (feed == nullptr && end == begin) return false;
    reader.start = static_cast<int>(end - reader.bytes) + (feed != nullptr ? 1 : 0);
    // GUIs that write CR LF: the carriage return is not part of the command.
    if (feed != nullptr && end > begin && end[-1] == '\r') --end;
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length > static_cast<std::size_t>(line_length_max)) {
      // The buffer keeps room for the line feed and a carriage return, so one or two
      // characters past the bound can still arrive whole: the bound holds all the same.
      report_overlong_line();
      continue;
    }
    if (length > static_cast<std::size_t>(size - 1)) length = static_cast<std::size_t>(size - 1);
    std::memcpy(line, begin, length);
    line[length] = '\0';
    line_fold_blanks(line);
    return true;
  }
}

void line_fold_blanks(char* line) {
  char* out = line;
  const char* in = line;
  int words = 0;           // words copied so far
  bool setoption = false;  // the first word is "setoption"
  bool position = false;   // the first word is "position"
  bool named = false;      // the setoption's "name" has been seen
  bool fen_seen = false;   // the position's "fen" has been seen
  bool in_fen = false;     // between "fen" and "moves"
  // Drops the run of blanks at `in` and writes one blank in its place, unless the
  // line ends there.
  auto one_blank = [&] {
    while (is_blank(*in)) ++in;
    if (*in != '\0') *out++ = ' ';
  };
  while (*in != '\0') {
    if (is_blank(*in)) {
      const char* run = in;
      while (is_blank(*in)) ++in;
      if (*in == '\0' || out == line) continue;  // leading and trailing runs go
      if (in_fen) {
        // A FEN's blanks part its fields, and two in a row leave one empty: each
        // blank or tab stays one blank.
        for (; run < in; ++run) *out++ = ' ';
      } else {
        *out++ = ' ';
      }
      continue;
    }
    const char* word_end = in;
    while (*word_end != '\0' && !is_blank(*word_end)) ++word_end;
    const std::size_t length = static_cast<std::size_t>(word_end - in);
    if (words == 0) {
      setoption = word_is(in, length, "setoption");
      position = word_is(in, length, "position");
    }
    const bool value_word = setoption && named && word_is(in, length, "value");
    const bool fen_word = position && !fen_seen && word_is(in, length, "fen");
    if (setoption && word_is(in, length, "name")) named = true;
    if (in_fen && word_is(in, length, "moves")) in_fen = false;
    std::memmove(out, in, length);
    out += length;
    in = word_end;
    ++words;
    if (fen_word) {
      fen_seen = in_fen = true;
      one_blank();
    } else if (value_word) {
      // An option's value is data (a path may hold two blanks in a row): after the
      // blanks that end "value" it is kept as sent.
      one_blank();
      const std::size_t rest = std::strlen(in);
      std::memmove(out, in, rest);
      out += rest;
      break;
    }
  }
  *out = '\0';
}
