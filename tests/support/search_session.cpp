// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/search_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <sstream>

#include "board/geometry.h"
#include "board/movegen.h"
#include "board/position.h"
#include "shell/position_command.h"
#include "shell/startup.h"
#include "support/paths.h"

namespace kelm_test {

// Drives an engine through a child_process and picks moves, scores and depths out of the lines it
// prints. The constructor starts the program in the scratch directory and sends "isready"; go
// sends a line and collects output up to "bestmove", which the free functions can then parse. The
// position line is both sent and remembered, so that move_is_legal can rebuild the same position
// on a board inside the test program.
bool starts_with(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

engine_under_test::engine_under_test(const std::string& program, bool beside_its_files)
    : child_(std::make_unique<child_process>(
          beside_its_files ? build_dir() + "/" + program : program_copy_in(directory_.path(), program),
          std::vector<std::string>{}, directory_.path())) {
  EXPECT_TRUE(directory_.ok()) << "no temporary directory for the engine";
  ready();
}

void engine_under_test::position(const std::string& line) {
  position_line_ = line;
  send(line);
}

bool engine_under_test::ready() {
  if (!send("isready")) return false;
  // Lines that arrive before "readyok" are read and dropped, so a later call does not see them.
  return child_->read_until([](const std::string& l) { return l == "readyok"; }, reply_ms).has_value();
}

std::vector<std::string> engine_under_test::go(const std::string& line, int timeout_ms) {
  send(line);
  return until_bestmove(timeout_ms);
}

std::vector<std::string> engine_under_test::collect_for(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::vector<std::string> seen;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    auto line = child_->read_line(static_cast<int>(left.count()));
    if (line) seen.push_back(*line);
  }
  return seen;
}

std::vector<std::string> engine_under_test::until_bestmove(int timeout_ms) {
  std::vector<std::string> seen;
  // The result is not needed: `seen` already ends with the matching line, or holds what came
  // before the timeout.
  child_->read_until_prefix("bestmove", timeout_ms, &seen);
  return seen;
}

std::vector<std::string> engine_under_test::until_depth(int depth, int timeout_ms) {
  std::vector<std::string> seen;
  child_->read_until(
      [depth](const std::string& l) {
        // Waiting for depth 10, "info depth 12 seldepth 20" ends the wait, while a depth line
        // without "seldepth" does not.
        return starts_with(l, "bestmove") || (starts_with(l, "info depth ") && l.find(" seldepth ") != std::string::npos &&
                                              info_field(l, "depth").value_or(0) >= depth);
      },
      timeout_ms, &seen);
  return seen;
}

bool engine_under_test::read_until_true(const std::function<bool()>& holds, std::vector<std::string>& seen,
                                        int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The short wait brings `holds` up for another check about every 10 ms even when the engine is
    // silent.
    if (auto line = child_->read_line(10)) seen.push_back(*line);
  }
  return true;
}

bool move_is_legal(const std::string& position_line, const std::string& move_text) {
  static std::once_flag tables;
  std::call_once(tables, [] { static_tables_build(); });
  static position pos;  // large: keep it off the stack
  // A private copy, because the call below takes a pointer to writable characters.
  std::string line = position_line;
  position_command_apply_to(pos, line.data());
  move_list list;
  movegen_legal(list, pos);
  for (int i = 0; i < list.count; ++i) {
    char text[8];
    move_to_text(list.moves[i], text, sizeof text);
    if (move_text == text) return true;
  }
  return false;
}

std::string bestmove_of(const std::string& line) {
  std::istringstream words(line);
  std::string word, best;
  // A bare "bestmove" without a move gives an empty string as well.
  if (!(words >> word) || word != "bestmove" || !(words >> best)) return "";
  return best;
}

std::string ponder_of(const std::string& line) {
  std::istringstream words(line);
  std::string word, best, ponder_word, ponder;
  // All four words must be there, so "bestmove e2e4" gives an empty string.
  if (!(words >> word >> best >> ponder_word >> ponder) || word != "bestmove" || ponder_word != "ponder") return "";
  return ponder;
}

std::optional<long long> info_field(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  std::string word;
  while (words >> word) {
    // Whole words are compared, so "depth" does not stop at "seldepth". The first match decides:
    // if no integer follows it, the result is empty.
    if (word == key) {
      long long value;
      if (words >> value) return value;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<long long> last_score_cp(const std::vector<std::string>& lines) {
  std::optional<long long> score;
  for (const std::string& line : lines) {
    // A line without "cp", such as one with a mate score, leaves the earlier score standing.
    if (auto cp = info_field(line, "cp")) score = cp;
  }
  return score;
}

long long deepest_pv_depth(const std::vector<std::string>& lines) {
  // Takes the maximum rather than the last value, so a shallower line that arrives later does not
  // lower the result.
  long long deepest = 0;
  for (const std::string& line : lines)
    if (starts_with(line, "info multipv ") && line.find(" pv ") != std::string::npos)
      deepest = std::max(deepest, info_field(line, "depth").value_or(0));
  return deepest;
}

std::string final_statistics(const std::vector<std::string>& lines) {
  std::string found;
  for (const std::string& line : lines) {
    // Later matches overwrite earlier ones, so the last such line is returned, or an empty string
    // when there is none.
    if (starts_with(line, "info time ")) found = line;
  }
  return found;
}

}  // namespace kelm_test
