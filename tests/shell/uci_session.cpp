// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/uci_session.h"

#include "support/paths.h"

namespace kelm_test {

// Runs a copy of an engine program in its own scratch directory and turns its output into lists of
// lines. Each exchange sends one command and collects output until the closing line arrives; a
// failed send or a wait beyond reply_ms gives an empty optional instead of blocking the test.
std::string program_path(const std::string& name) { return build_dir() + "/" + name; }

// The directory must exist before the program is copied into it, which holds because directory_ is
// declared before child_.
uci_session::uci_session(const std::string& program_name)
    : child_(std::make_unique<child_process>(program_copy_in(directory_.path(), program_name),
                                             std::vector<std::string>{}, directory_.path())) {
  EXPECT_TRUE(directory_.ok()) << "no temporary directory for the engine";
}

std::optional<std::vector<std::string>> uci_session::lines_before_ready() {
  if (!send("isready")) return std::nullopt;
  std::vector<std::string> seen;
  if (!child_->read_until([](const std::string& l) { return l == "readyok"; }, reply_ms, &seen)) {
    return std::nullopt;
  }
  // The list collected includes the line that ended the wait, so "readyok" is removed.
  seen.pop_back();
  return seen;
}

std::optional<std::vector<std::string>> uci_session::uci() {
  if (!send("uci")) return std::nullopt;
  std::vector<std::string> seen;
  if (!child_->read_until([](const std::string& l) { return l == "uciok"; }, reply_ms, &seen)) {
    return std::nullopt;
  }
  return seen;
}

std::optional<int> uci_session::quit() {
  send("quit");
  return child_->wait_exit(reply_ms);
}

}  // namespace kelm_test
