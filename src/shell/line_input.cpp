#include "shell/line_input.h"

#include <cerrno>
#include <cstring>

#include "shell/output.h"

bool my_file_read_line(std::FILE* stream, char* buffer, int size) {
  errno = 0;
  if (std::fgets(buffer, size, stream) == nullptr) {
    if (std::ferror(stream)) fatal_error("my_file_read_line(): fgets(): %s\n", std::strerror(errno));
    return false;
  }
  char* feed = std::strchr(buffer, '\n');
  if (feed != nullptr) {
    // GUIs that write CR LF: the carriage return is not part of the command.
    if (feed > buffer && feed[-1] == '\r') --feed;
    *feed = '\0';
  }
  return true;
}
