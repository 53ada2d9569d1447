// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace kelm_test {

// Joins file names to the build and source directories that KELM_BUILD_DIR and KELM_SOURCE_DIR fix
// at compile time, reads the stored node count, and copies programs out of the build tree.
std::string build_dir() { return KELM_BUILD_DIR; }

std::string source_dir() { return KELM_SOURCE_DIR; }

std::string data_file(const std::string& name) { return source_dir() + "/tests/data/" + name; }

std::string book_file() { return source_dir() + "/books/performance.bin"; }

long long bench_signature() {
  std::ifstream file(data_file("bench_signature"));
  long long nodes = 0;
  return file >> nodes ? nodes : 0;
}

std::string program_copy_in(const std::string& directory, const std::string& name) {
  const std::string copy = directory + "/" + name;
  // With an error code, copy_file reports a failure here instead of throwing; the test is marked
  // failed and the path is returned all the same.
  std::error_code failed;
  std::filesystem::copy_file(build_dir() + "/" + name, copy, std::filesystem::copy_options::overwrite_existing,
                             failed);
  EXPECT_FALSE(failed) << "cannot copy " << name << " to " << directory << ": " << failed.message();
  return copy;
}

bool is_file(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace kelm_test
