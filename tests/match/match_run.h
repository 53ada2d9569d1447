// SPDX-License-Identifier: GPL-3.0-or-later
// Running build/kelm_match from a test, the way a tester runs it from a shell.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/deadlines.h"

struct match_run {
  int status = -1;                             // exit status, -1 when it did not end
  std::vector<std::string> lines;              // standard output
  std::string errors;                          // standard error
  std::map<std::string, std::string> summary;  // the fields of the closing MATCH line

  // A field of the MATCH line, "(absent)" when there is none.
  std::string field(const std::string& name) const;
  // Everything the runner printed, for failure messages.
  std::string text() const;
};

// Runs kelm_match with `args` until it ends (killed after timeout_ms without output or exit).
match_run run_match_runner(const std::vector<std::string>& args, int timeout_ms = kelm_test::search_timeout_ms);
