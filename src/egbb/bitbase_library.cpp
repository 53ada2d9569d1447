// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the endgame bitbase library: dlopen by directory text plus file name and the two exports.

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "egbb/bitbase_library.h"
#include "egbb/bitbases.h"

namespace {

using load_function = int (*)(const char* directory, int cache_bytes, int options);

void* library_handle = nullptr;

void library_unload() {
  bitbase_probe_entry.store(nullptr, std::memory_order_relaxed);
  if (library_handle != nullptr) {
    dlclose(library_handle);
    library_handle = nullptr;
  }
}

}  // namespace

std::atomic<bool> bitbases_available{false};
std::atomic<bitbase_probe_function> bitbase_probe_entry{nullptr};

bool bitbase_library_path(const char* directory, char* out, std::size_t size) {
  // A path without a separator would send dlopen through the system's library search
  // instead of the named directory: anchor it to the working directory.
  const bool needs_anchor = std::strchr(directory, '/') == nullptr;
  const std::size_t length = std::strlen(directory) + (needs_anchor ? 2 : 0) + sizeof bitbase_library_name;
  if (length > static_cast<std::size_t>(bitbase_path_size) || length > size) return false;
  std::snprintf(out, size, "%s%s%s", needs_anchor ? "./" : "", directory, bitbase_library_name);
  // dlopen of a FIFO would wait for a writer forever: only a regular file is loaded.
  struct stat info {};
  return stat(out, &info) == 0 && S_ISREG(info.st_mode);
}

bool bitbases_load(const char* directory, int32_t cache_bytes) {
  return bitbases_load_tables(directory, directory, cache_bytes);
}

bool bitbases_load_tables(const char* library_directory, const char* table_directories, int32_t cache_bytes) {
  library_unload();
  char path[bitbase_path_size];
  if (!bitbase_library_path(library_directory, path, sizeof path)) return false;
  library_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library_handle == nullptr) return false;
  const auto load = reinterpret_cast<load_function>(dlsym(library_handle, "load_egbb_5men"));
  const auto probe = reinterpret_cast<bitbase_probe_function>(dlsym(library_handle, "probe_egbb_5men"));
  if (load == nullptr || probe == nullptr) {
    library_unload();
    return false;
  }
  load(table_directories, cache_bytes, 1);
  bitbase_probe_entry.store(probe, std::memory_order_relaxed);
  return true;
}
