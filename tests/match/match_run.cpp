// SPDX-License-Identifier: GPL-3.0-or-later
#include "match_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/child_process.h"
#include "support/paths.h"

// Runs the match program as a child process, gathers what it prints, and splits the closing MATCH
// line into a map that tests query by name. An absent key yields "(absent)", so a comparison in a
// test fails with a readable value instead of throwing or adding the key.
std::string match_run::field(const std::string& name) const {
  const auto it = summary.find(name);
  return it == summary.end() ? std::string("(absent)") : it->second;
}

std::string match_run::text() const {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all + errors;
}

match_run run_match_runner(const std::vector<std::string>& args, int timeout_ms) {
  match_run run;
  child_process runner(kelm_test::build_dir() + "/kelm_match", args);
  EXPECT_TRUE(runner.running());
  while (std::optional<std::string> line = runner.read_line(timeout_ms)) run.lines.push_back(*line);
  const std::optional<int> status = runner.wait_exit(timeout_ms);
  if (!status) runner.kill_now();
  run.status = status.value_or(-1);
  run.errors = runner.error_text();
  // The last line alone is parsed, so a run cut short leaves summary empty. "MATCH games=2
  // status=ok" becomes games -> "2" and status -> "ok"; a word without '=' is skipped.
  if (!run.lines.empty() && run.lines.back().rfind("MATCH ", 0) == 0) {
    std::istringstream in(run.lines.back().substr(6));
    std::string field;
    while (in >> field) {
      const size_t eq = field.find('=');
      if (eq != std::string::npos) run.summary[field.substr(0, eq)] = field.substr(eq + 1);
    }
  }
  return run;
}
