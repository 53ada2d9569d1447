// Where the tests find the programs under test and the shared data files.
#pragma once

#include <string>

namespace kelm_test {

// Directory of the build tree that holds kelm, kelm_dual and kelm_bench.
std::string build_dir();
// Root of the source tree.
std::string source_dir();
// Path of a file under ../shared/data next to the project root; empty when it is absent.
std::string shared_data(const std::string& name);

}  // namespace kelm_test

// Skips the current test with a clear message when a shared data file is missing.
#define KELM_REQUIRE_SHARED(var, name)                                              \
  const std::string var = ::kelm_test::shared_data(name);                           \
  if (var.empty()) GTEST_SKIP() << "shared data file " << (name) << " not found next to the project"
