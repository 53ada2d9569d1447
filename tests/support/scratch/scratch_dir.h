// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory under /tmp for one test's files, removed with everything in it
// when the object goes away.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class scratch_dir {
 public:
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelm_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~scratch_dir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  bool ok() const { return !path_.empty(); }
  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // The directory with a trailing separator, as the bitbase path is written.
  std::string with_separator() const { return path_ + "/"; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` to a file of this directory and returns its path.
  std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    const std::string target = file(name);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return target;
  }

 private:
  std::string path_;
};
