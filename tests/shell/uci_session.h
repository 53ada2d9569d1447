// SPDX-License-Identifier: GPL-3.0-or-later
// An engine program driven over pipes the way a GUI drives it, with the
// exchanges the shell tests need: read what arrives before "readyok" or "uciok".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/deadlines.h"
#include "support/scratch/scratch_dir.h"

namespace kelm_test {

// Full path of a program in the build tree ("kelm", "kelm_dual").
std::string program_path(const std::string& name);

// A copy of the engine runs in an empty directory of its own, removed when the session
// ends, so that no book file or bitbase library is found, neither in the working
// directory nor beside the program.
class uci_session {
 public:
  explicit uci_session(const std::string& program_name);

  child_process& child() { return *child_; }
  bool running() const { return child_->running(); }
  bool send(const std::string& line) { return child_->send(line); }

  // Sends "isready" and returns every line that came before "readyok";
  // nothing when "readyok" does not arrive.
  std::optional<std::vector<std::string>> lines_before_ready();
  // Sends "uci" and returns every line up to and including "uciok".
  std::optional<std::vector<std::string>> uci();

  // Ends the session with "quit" and returns the exit status.
  std::optional<int> quit();

 private:
  scratch_dir directory_;  // outlives the engine that runs in it
  std::unique_ptr<child_process> child_;
};

// Test-name suffix for tests run over both programs.
inline std::string program_test_name(const ::testing::TestParamInfo<const char*>& p) { return p.param; }

}  // namespace kelm_test
