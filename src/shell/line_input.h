// Reading one command line from the GUI.
#pragma once

#include <cstdio>

// A command line holds at most 65535 characters; a longer line is taken as
// several commands.
inline constexpr int line_buffer_size = 65536;

// Reads one line of at most size - 1 characters into `buffer` and removes its
// line feed (and a carriage return just before it). False at end of input; a
// read error ends the process with "my_file_read_line(): fgets(): ...".
bool my_file_read_line(std::FILE* stream, char* buffer, int size);
