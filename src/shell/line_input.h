// SPDX-License-Identifier: GPL-3.0-or-later
// Reading command lines from the GUI: whatever bytes are waiting are taken in
// without blocking, and only complete lines are handed on.
#pragma once

// The longest command line read whole, not counting its line feed (and a carriage
// return before it). A game of any length fits; a longer line is dropped whole.
inline constexpr int line_length_max = 1 << 20;
// A buffer that holds any accepted line and its terminator.
inline constexpr int line_buffer_size = line_length_max + 2;

// Bytes read from one descriptor and not yet handed on as lines. A static object:
// nothing is allocated while a search polls the input.
struct line_reader {
  int fd;
  int start;          // first unread byte of `bytes`
  int end;            // one past the last byte read
  bool end_of_input;  // the writer has closed its end
  bool discarding;    // inside a line too long to keep: bytes are dropped up to its line feed
  char bytes[line_buffer_size];
};

// The reader of standard input.
extern line_reader stdin_reader;

// Starts `reader` on descriptor `fd` with nothing buffered.
void line_reader_open(line_reader& reader, int fd);

// Whether a complete line, or the end of input, is buffered: the next
// my_file_read_line then returns at once.
bool line_reader_has_line(const line_reader& reader);

// Takes in what the descriptor holds right now without waiting for more; true when
// a line (or the end of input) is then ready. Called while a search runs.
bool line_reader_poll(line_reader& reader);

// Hands the next line to `line` (of `size` bytes, at least line_buffer_size), with
// its line feed and a carriage return before it removed and its blanks folded
// (line_fold_blanks). Waits for the line to be complete. False at end of input; a
// read error ends the process with "my_file_read_line(): fgets(): ...". A line longer
// than line_length_max characters is dropped whole with an "info string" and never split.
bool my_file_read_line(line_reader& reader, char* line, int size);

// UCI lets any run of blanks and tabs part two words: leading ones are dropped and
// every other run becomes one blank, so that the commands are matched word for word.
// Two texts are data: the value of "setoption name <id> value <x>" is kept as sent
// after the blanks that follow "value", and in the FEN of "position fen <fen> moves"
// each blank or tab stays one blank (two in a row leave a FEN field empty).
void line_fold_blanks(char* line);
