// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/engine_session.h"

#include "support/paths.h"

namespace board_test {

std::unique_ptr<child_process> start_engine(const std::string& program) {
  return std::make_unique<child_process>(kelm_test::build_dir() + "/" + program);
}

// An engine that is ready but printed nothing else gives an empty vector, which callers must tell
// apart from nullopt.
std::optional<std::vector<std::string>> lines_before_ready(child_process& engine) {
  std::vector<std::string> seen;
  engine.send("isready");
  if (!engine.read_until_prefix("readyok", reply_ms, &seen)) return std::nullopt;
  // The matching "readyok" line is collected last, so it is dropped here.
  seen.pop_back();
  return seen;
}

}  // namespace board_test
