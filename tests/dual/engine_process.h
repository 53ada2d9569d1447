// kelm_dual (or kelm) started over pipes as a GUI starts it, plus what the operating
// system shows of its threads: whether the second search thread is using the processor.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "support/scratch/scratch_dir.h"

namespace dual_test {

// Generous, for the ThreadSanitizer build.
constexpr int reply_ms = 20000;

// Processor time in clock ticks (user + system) of one thread or of the whole process.
long cpu_ticks_of(const std::string& stat_path);

class engine_process {
 public:
  // Starts the program in an empty directory of its own (no book, no bitbases).
  explicit engine_process(const std::string& program = "kelm_dual");

  child_process& child() { return *child_; }
  bool send(const std::string& line) { return child_->send(line); }

  // "isready" answered; the lines before "readyok" go to `seen` when given.
  bool ready(std::vector<std::string>* seen = nullptr);
  // Every line up to and including "bestmove ...", or nothing when it does not come.
  std::optional<std::vector<std::string>> lines_to_bestmove(int timeout_ms = reply_ms);

  // The process id (found among this test's children), -1 when it cannot be found.
  pid_t pid();
  // Processor ticks of the second search thread ("kelm search 1"), -1 when absent.
  long second_thread_ticks();
  // Processor ticks of the whole process, -1 when it cannot be read.
  long process_ticks();

  const scratch_dir& directory() const { return directory_; }

 private:
  scratch_dir directory_;
  std::unique_ptr<child_process> child_;
  pid_t pid_ = -1;
};

// The move of a "bestmove m [ponder p]" line.
std::string bestmove_of(const std::string& line);
// The value after `key` in an "info" line ("nodes", "depth"), or -1.
long long info_field(const std::string& line, const std::string& key);

}  // namespace dual_test
