// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tests find the programs under test and the data files the project carries.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kelm_test {

// Directory of the build tree that holds kelm, kelm_dual and kelm_bench.
std::string build_dir();
// Root of the source tree.
std::string source_dir();
// Path of a data file under tests/data/ ("perft.epd", "random_keys.txt").
std::string data_file(const std::string& name);
// Path of the project's opening book, books/performance.bin.
std::string book_file();
// The bench signature, the node count of `kelm bench` at its default depth, as
// tests/data/bench_signature holds it; 0 when the file holds no number.
long long bench_signature();
// Copies the program `name` of the build tree into `directory` and returns the copy's
// path: an engine alone there finds no book or bitbase library beside itself.
std::string program_copy_in(const std::string& directory, const std::string& name);
// Whether `path` names a regular file.
bool is_file(const std::string& path);

}  // namespace kelm_test

// Binds `var` to `path` and fails the current test when the file is not there: the
// data ships with the project and the build copies the book, so a missing file is a
// broken checkout or build, never a reason to skip.
#define KELM_REQUIRE_FILE(var, path)    \
  const std::string var = (path);       \
  ASSERT_TRUE(::kelm_test::is_file(var)) << "required file " << var << " is missing"
