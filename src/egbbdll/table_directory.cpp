// SPDX-License-Identifier: GPL-3.0-or-later
// Gaviota table files are "<men>.gtb.cp<scheme>". Each starts with a 40-byte header; the 32-bit
// little-endian word at byte 32 is the offset of the first compressed block, and the
// words from byte 40 up to that offset are the block offsets, the last one being the
// file's size. Truncated, empty or foreign files fail that layout, and so does an
// index of fewer blocks than the ending needs.

#include "table_directory.h"

#include "gaviota_files.h"
#include "syzygy_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr long header_size = 40;
constexpr long first_block_field = 32;

bool is_directory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The scheme digit of a table file name, or -1 for other names.
int scheme_of(const std::string& name) {
  const std::size_t suffix = name.rfind(".gtb.cp");
  if (suffix == std::string::npos || suffix == 0 || suffix + 8 != name.size()) return -1;
  const char digit = name[suffix + 7];
  return digit >= '0' && digit <= '4' ? digit - '0' : -1;
}

struct table_file {
  std::string path;
  std::string name;
};

struct listing {
  std::vector<std::string> tables[5];  // Gaviota paths by scheme
  std::vector<table_file> syzygy;
  std::vector<std::string> subdirectories;
};

int gaviota_listed(const listing& found) {
  int count = 0;
  for (const auto& tables : found.tables) count += static_cast<int>(tables.size());
  return count;
}

void list_directory(const std::string& directory, listing& found, bool with_subdirectories) {
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return;
  while (const dirent* item = readdir(handle)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    const int scheme = scheme_of(name);
    if (scheme >= 0) {
      found.tables[scheme].push_back(path);
    } else if (syzygy_file_name(name)) {
      found.syzygy.push_back({path, name});
    } else if (with_subdirectories && is_directory(path)) {
      found.subdirectories.push_back(path);
    }
  }
  closedir(handle);
}

uint32_t little_endian_word(const unsigned char* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

std::string table_file_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool table_file_sound(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const long long size = info.st_size;
  if (size < header_size + 8 || size > 0xFFFFFFFFLL) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool sound = false;
  unsigned char header[header_size];
  if (std::fread(header, 1, sizeof header, file) == sizeof header) {
    const uint32_t first_block = little_endian_word(header + first_block_field);
    const long long offsets = (static_cast<long long>(first_block) - header_size) / 4;
    const long long fewest = gaviota_fewest_blocks(table_file_name(path));
    if (first_block >= header_size + 8 && first_block < size && (first_block - header_size) % 4 == 0 &&
        offsets - 1 >= fewest) {
      sound = true;
      uint32_t previous = 0;
      for (long long i = 0; i < offsets && sound; ++i) {
        unsigned char word[4];
        if (std::fread(word, 1, sizeof word, file) != sizeof word) {
          sound = false;
          break;
        }
        const uint32_t offset = little_endian_word(word);
        sound = i == 0 ? offset == first_block : offset > previous;
        if (i == offsets - 1) sound = sound && offset == size;
        previous = offset;
      }
    }
  }
  std::fclose(file);
  return sound;
}

table_directory_scan table_directory_read(const std::string& directory) {
  // Several directories come one per line: the bitbase directory first, then the
  // Syzygy directories the engine adds to it.
  std::vector<std::string> tops;
  std::size_t start = 0;
  while (start <= directory.size()) {
    std::size_t end = directory.find('\n', start);
    if (end == std::string::npos) end = directory.size();
    std::string top = directory.substr(start, end - start);
    while (top.size() > 1 && top.back() == '/') top.pop_back();
    if (!top.empty()) tops.push_back(top);
    start = end + 1;
  }

  table_directory_scan scan;
  listing found;
  for (std::size_t i = 0; i < tops.size(); ++i) {
    const std::string& top = tops[i];
    const int gaviota_before_top = gaviota_listed(found);
    const std::size_t syzygy_before_top = found.syzygy.size();
    found.subdirectories.clear();
    list_directory(top, found, true);
    // The first directory always goes to Gaviota (as its first path), every other
    // directory and subdirectory to the kinds of tables it holds.
    if (i == 0 || gaviota_listed(found) > gaviota_before_top) scan.directories.push_back(top);
    if (found.syzygy.size() > syzygy_before_top) scan.syzygy_directories.push_back(top);
    for (const std::string& sub : found.subdirectories) {
      const int gaviota_before = gaviota_listed(found);
      const std::size_t syzygy_before = found.syzygy.size();
      list_directory(sub, found, false);
      if (gaviota_listed(found) > gaviota_before) scan.directories.push_back(sub);
      if (found.syzygy.size() > syzygy_before) scan.syzygy_directories.push_back(sub);
    }
  }

  // The probing library reads one scheme at a time: the most common one, cp4 on a tie.
  for (int scheme = 0; scheme < 5; ++scheme) {
    if (found.tables[scheme].size() > found.tables[scan.scheme].size()) scan.scheme = scheme;
  }
  scan.table_count = static_cast<int>(found.tables[scan.scheme].size());
  for (const std::string& path : found.tables[scan.scheme]) {
    if (table_file_sound(path)) {
      scan.gaviota_files.push_back(path);
    } else {
      scan.faults.push_back(path + ": not a sound Gaviota table (truncated or damaged)");
    }
  }
  scan.syzygy_count = static_cast<int>(found.syzygy.size());
  for (const table_file& file : found.syzygy) {
    if (const char* reason = syzygy_file_fault(file.path, file.name)) {
      scan.faults.push_back(file.path + ": " + reason);
    } else {
      scan.syzygy_files.push_back(file.path);
    }
  }
  return scan;
}
