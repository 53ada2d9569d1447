// SPDX-License-Identifier: GPL-3.0-or-later
// The options both programs announce in the reply to "uci", with their defaults and
// in announcement order: the one list the registry and protocol tests check against.
#pragma once

#include <string>
#include <vector>

namespace kelm_test {

// The engine's own announced options come first; the extensions follow from here on.
inline constexpr int engine_option_line_count = 32;

// The "option name ..." lines of `program` ("kelm" or "kelm_dual"), whose default of
// "Threads" is its own.
std::vector<std::string> announced_option_lines(const std::string& program);

// NAME of an "option name NAME type ..." line.
std::string option_line_name(const std::string& line);

}  // namespace kelm_test
