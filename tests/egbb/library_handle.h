// SPDX-License-Identifier: GPL-3.0-or-later
// The bitbase library build/egbb/egbbdll.so opened in the test program, called
// through its two exports the way the engine calls it, and the result classes of
// its answers.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "probe_args.h"
#include "support/paths.h"

using load_export = int (*)(const char*, int, int);
using probe_export = int (*)(int, int, int, int, int, int, int, int, int);

// The library, opened once for the whole program.
struct bitbase_library {
  void* handle = nullptr;
  load_export load = nullptr;
  probe_export probe = nullptr;

  static bitbase_library& get() {
    static bitbase_library library = [] {
      bitbase_library opened;
      const std::string path = kelm_test::build_dir() + "/egbb/egbbdll.so";
      opened.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (opened.handle != nullptr) {
        opened.load = reinterpret_cast<load_export>(dlsym(opened.handle, "load_egbb_5men"));
        opened.probe = reinterpret_cast<probe_export>(dlsym(opened.handle, "probe_egbb_5men"));
      }
      return opened;
    }();
    return library;
  }
  int ask(const probe_args& a) const {
    return probe(a.side, a.white_king, a.black_king, a.code[0], a.square[0], a.code[1], a.square[1], a.code[2],
                 a.square[2]);
  }
};

inline std::string egbb_directory() { return kelm_test::build_dir() + "/egbb/"; }

#define REQUIRE_LIBRARY(library)                                                               \
  bitbase_library& library = bitbase_library::get();                                          \
  if (library.load == nullptr || library.probe == nullptr)                                     \
    GTEST_SKIP() << "build/egbb/egbbdll.so not built (libgaviotatb-dev missing?)";             \
  static_cast<void>(0)

// The result class a score stands for, from the side to move's view (a cursed win or
// blessed loss, ±1, counts as a win or loss here).
enum class outcome { win, draw, loss, unknown };

inline outcome outcome_of(int score) {
  if (score == egbb_no_answer) return outcome::unknown;
  if (score == 0) return outcome::draw;
  return score > 0 ? outcome::win : outcome::loss;
}

inline const char* outcome_name(outcome o) {
  switch (o) {
    case outcome::win: return "win";
    case outcome::draw: return "draw";
    case outcome::loss: return "loss";
    default: return "unknown";
  }
}
