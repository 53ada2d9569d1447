// SPDX-License-Identifier: GPL-3.0-or-later
// The engine under test started over pipes, with what the search tests need: run a
// "go" to its "bestmove", and check a move against the position's legal moves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/deadlines.h"
#include "support/scratch/scratch_dir.h"

namespace kelm_test {

// The deepest iteration of a search: an infinite one that gets there has run out of
// depth and holds its move until "stop".
inline constexpr int max_search_depth = 63;

class engine_under_test {
 public:
  // Starts a copy of build/<program> alone in an empty directory of its own (no book,
  // no bitbases), removed when the session ends, and waits until it answers "isready".
  // With `beside_its_files`, build/<program> itself runs there: it then finds the book
  // and the bitbase directory that the build leaves beside it.
  explicit engine_under_test(const std::string& program = "kelm", bool beside_its_files = false);

  child_process& child() { return *child_; }
  // The empty working directory of the engine.
  const scratch_dir& directory() const { return directory_; }
  bool send(const std::string& line) { return child_->send(line); }

  // Sends the "position" line, remembered for the legality checks.
  void position(const std::string& line);
  const std::string& position_line() const { return position_line_; }

  // Sends "isready" and waits for "readyok"; false when it does not come.
  bool ready();
  // Sends the "go" line and returns every line up to and including "bestmove";
  // the last line is not a "bestmove" when none came within the timeout.
  std::vector<std::string> go(const std::string& line, int timeout_ms = search_timeout_ms);
  // Every line that arrives within the next `ms` milliseconds (a running search
  // never falls silent for long, so this waits by the clock, not for a pause).
  std::vector<std::string> collect_for(int ms);
  // Lines up to and including the next "bestmove".
  std::vector<std::string> until_bestmove(int timeout_ms = search_timeout_ms);
  // Lines of the running search up to and including the first that reports an
  // iteration of `depth` or deeper finished ("info depth D seldepth ..."), or up to a
  // "bestmove", which ends the wait too.
  std::vector<std::string> until_depth(int depth, int timeout_ms = search_timeout_ms);
  // Reads lines into `seen` until `holds` is true, so that a running search never fills
  // the pipe while the test waits for a state it cannot see in the lines (a thread's
  // processor time); false when `holds` is still false after timeout_ms.
  bool read_until_true(const std::function<bool()>& holds, std::vector<std::string>& seen,
                       int timeout_ms = reply_ms);

 private:
  scratch_dir directory_;  // outlives the engine that runs in it
  std::unique_ptr<child_process> child_;
  std::string position_line_ = "position startpos";
};

// Whether `move_text` is a legal move in the position a "position ..." line sets up.
bool move_is_legal(const std::string& position_line, const std::string& move_text);

// The move of a "bestmove" line; empty when the line is not one.
std::string bestmove_of(const std::string& line);
// The ponder move of a "bestmove ... ponder ..." line; empty when there is none.
std::string ponder_of(const std::string& line);

// The integer after `key` in an "info" line, if the key is there.
std::optional<long long> info_field(const std::string& line, const std::string& key);

bool starts_with(const std::string& line, const std::string& prefix);

// The "score cp" of the last line of a search that reports one; nothing when none does.
std::optional<long long> last_score_cp(const std::vector<std::string>& lines);
// The depth of the deepest principal-variation line ("info multipv .. depth D .. pv")
// of a search, whichever thread reported it; 0 when there is none.
long long deepest_pv_depth(const std::vector<std::string>& lines);
// The line of the final statistics, "info time .. nodes .. nps ..", just before "bestmove".
std::string final_statistics(const std::vector<std::string>& lines);

}  // namespace kelm_test
