// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#ifndef KELM_DATA_DIR
#define KELM_DATA_DIR "/usr/local/share/kelm/"
#endif

namespace {

bool regular_file(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool joined(char* out, std::size_t size, const char* first, const char* second) {
  // snprintf returns the length the whole text needs, so a result equal to size already means a
  // cut: 4096 bytes hold 4095 characters and the terminator.
  const int written = std::snprintf(out, size, "%s%s", first, second);
  return written >= 0 && static_cast<std::size_t>(written) < size;
}

}  // namespace

bool program_directory(char* out, std::size_t size) {
  char path[data_path_size];
  // readlink adds no terminator, so one byte is held back for the one written below.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return false;
  // Cutting just after the last slash keeps it: "/opt/bin/kelm" becomes "/opt/bin/".
  slash[1] = '\0';
  return joined(out, size, path, "");
}

int data_directories(char (*out)[data_path_size], int capacity) {
  int count = 0;
  char program[data_path_size];
  if (program_directory(program, sizeof program)) {
    // count moves on only when the text fitted, so a directory too long for its slot is skipped
    // and the next one reuses the slot.
    if (count < capacity && joined(out[count], data_path_size, program, "")) ++count;
    if (count < capacity && joined(out[count], data_path_size, program, "../share/kelm/")) ++count;
  }
  if (count < capacity && joined(out[count], data_path_size, KELM_DATA_DIR, "")) ++count;
  return count;
}

bool data_file_locate(const char* name, char* out, std::size_t size) {
  if (name[0] != '/' && name[0] != '\0' && !regular_file(name)) {
    char directories[3][data_path_size];
    const int count = data_directories(directories, 3);
    for (int i = 0; i < count; ++i) {
      // Each candidate overwrites out, found or not; when none is a regular file, the final join
      // puts the plain name back.
      if (joined(out, size, directories[i], name) && regular_file(out)) return true;
    }
  }
  return joined(out, size, name, "");
}
