// SPDX-License-Identifier: GPL-3.0-or-later
#include "syzygy_files.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "syzygy_checksums.h"

namespace {

// Judges a Syzygy table file first by its name alone, then by its size and contents. The content
// check runs from cheap to costly: file status, size, magic bytes, and last a checksum over the
// whole file. Only names listed in syzygy_known_tables get the exact size and checksum comparison;
// other files pass on size pattern and magic.
constexpr unsigned char wdl_magic[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char dtz_magic[4] = {0xD7, 0x66, 0x0C, 0xA5};
constexpr long long smallest_file = 80;

bool material_letters(const std::string& side) {
  if (side.empty() || side[0] != 'K') return false;
  for (std::size_t i = 1; i < side.size(); ++i) {
    if (std::strchr("QRBNP", side[i]) == nullptr) return false;
  }
  return true;
}

const syzygy_known_table* known_table(const std::string& name) {
  for (const syzygy_known_table& table : syzygy_known_tables) {
    if (name == table.name) return &table;
  }
  return nullptr;
}

// FNV-1a over the whole file; false when it cannot be read to the end.
bool file_checksum(std::FILE* file, uint64_t& checksum) {
  checksum = 0xcbf29ce484222325ULL;
  unsigned char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    for (std::size_t i = 0; i < got; ++i) checksum = (checksum ^ buffer[i]) * 0x100000001b3ULL;
  }
  // fread returns 0 both at the end and on an error, so only ferror tells a complete checksum from
  // a partial one.
  return std::ferror(file) == 0;
}

}  // namespace

bool syzygy_file_name(const std::string& name) {
  // The shortest name is "KvK" plus a five-character suffix, 8 in all; this also keeps size() - 5
  // below from wrapping.
  if (name.size() < 8) return false;
  const std::string suffix = name.substr(name.size() - 5);
  if (suffix != ".rtbw" && suffix != ".rtbz") return false;
  const std::string material = name.substr(0, name.size() - 5);
  // Splits at the first 'v'; a second one lands in the right-hand side, where material_letters
  // rejects it.
  const std::size_t versus = material.find('v');
  return versus != std::string::npos && material_letters(material.substr(0, versus)) &&
         material_letters(material.substr(versus + 1));
}

const char* syzygy_file_fault(const std::string& path, const std::string& name) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "not a readable file";
  const long long size = info.st_size;
  // 80 and 144 both leave 16 and pass; 100 leaves 36 and is refused.
  if (size < smallest_file || size % 64 != 16) return "size does not fit a table (truncated?)";
  const syzygy_known_table* known = known_table(name);
  if (known != nullptr && size != known->size) return "size differs from the published table (truncated?)";

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "not a readable file";
  const char* fault = nullptr;
  unsigned char magic[4];
  const bool dtz = name.back() == 'z';
  if (std::fread(magic, 1, sizeof magic, file) != sizeof magic ||
      std::memcmp(magic, dtz ? dtz_magic : wdl_magic, sizeof magic) != 0) {
    fault = "not a Syzygy table (wrong magic bytes)";
  } else if (known != nullptr) {
    uint64_t checksum = 0;
    // The magic check has consumed four bytes, which the checksum must cover too.
    std::rewind(file);
    if (!file_checksum(file, checksum)) {
      fault = "not a readable file";
    } else if (checksum != known->checksum) {
      fault = "contents differ from the published table (damaged)";
    }
  }
  std::fclose(file);
  return fault;
}
