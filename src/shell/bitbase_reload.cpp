// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/bitbase_reload.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/data_files.h"
#include "core/output.h"
#include "egbb/bitbases.h"

namespace {

bool is_directory(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The directory whose library is loaded: the given one when it holds the library, else
// (when the engine may use its own) the first data directory whose "egbb/" holds it.
// True when the engine's own library stands in for the given directory.
bool library_directory_choose(const char* directory, bool own_library_wanted, char* out, std::size_t size) {
  char library[data_path_size];
  std::snprintf(out, size, "%s", directory);
  if (bitbase_library_path(directory, library, sizeof library) || !own_library_wanted) return false;
  char directories[3][data_path_size];
  const int count = data_directories(directories, 3);
  for (int i = 0; i < count; ++i) {
    char candidate[data_path_size];
    const int written = std::snprintf(candidate, sizeof candidate, "%segbb/", directories[i]);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof candidate) continue;
    if (bitbase_library_path(candidate, library, sizeof library)) {
      std::snprintf(out, size, "%s", candidate);
      return true;
    }
  }
  return false;
}

// Appends each directory of the ':'-joined list to `tables`, one per line.
void syzygy_directories_append(const char* syzygy_path, char* tables, std::size_t size) {
  const char* cursor = syzygy_path;
  while (*cursor != '\0') {
    const char* end = std::strchr(cursor, ':');
    const std::size_t length = end == nullptr ? std::strlen(cursor) : static_cast<std::size_t>(end - cursor);
    if (length > 0) {
      char name[data_path_size];
      const int shown = static_cast<int>(length < sizeof name ? length : sizeof name - 1);
      std::snprintf(name, sizeof name, "%.*s", shown, cursor);
      const std::size_t used = std::strlen(tables);
      if (!is_directory(name)) {
        protocol_print_line("info string SyzygyPath: %s is not a directory, ignored", name);
      } else if (length >= sizeof name || used + length + 2 > size) {
        protocol_print_line("info string SyzygyPath: %s makes the path too long, ignored", name);
      } else {
        tables[used] = '\n';
        std::memcpy(tables + used + 1, name, length + 1);
      }
    }
    if (end == nullptr) break;
    cursor = end + 1;
  }
}

}  // namespace

void bitbases_reload(const char* directory, int cache_megabytes, const char* syzygy_path) {
  if (cache_megabytes < 16) cache_megabytes = 16;
  if (cache_megabytes > 1024) cache_megabytes = 1024;
  const int32_t cache_bytes = static_cast<int32_t>(cache_megabytes) << 20;

  const bool syzygy_wanted = syzygy_path[0] != '\0' && std::strcmp(syzygy_path, "<empty>") != 0;
  const bool at_default = std::strcmp(directory, bitbase_default_directory) == 0;
  char library_directory[data_path_size];
  const bool stood_in =
      library_directory_choose(directory, syzygy_wanted || at_default, library_directory, sizeof library_directory);
  // The tables of the directory in use: the one given, unless the engine's own
  // directory stands in for the default, which names nothing on this system.
  char tables[data_path_size];
  std::snprintf(tables, sizeof tables, "%s", stood_in && at_default ? library_directory : directory);
  if (syzygy_wanted) syzygy_directories_append(syzygy_path, tables, sizeof tables);

  bitbases_available = bitbases_load_tables(library_directory, tables, cache_bytes);
  if (!bitbases_available) std::fputs("EgbbProbe not Loaded!\n", stdout);
}
