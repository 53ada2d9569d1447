// SPDX-License-Identifier: GPL-3.0-or-later
// The real engine started over pipes, for the end-to-end tests of the chess model.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/deadlines.h"

namespace board_test {

using kelm_test::reply_ms;

std::unique_ptr<child_process> start_engine(const std::string& program = "kelm");

// Sends "isready"; the lines before "readyok", or nothing when it does not come.
std::optional<std::vector<std::string>> lines_before_ready(child_process& engine);

}  // namespace board_test
