/*
 * Talks to a child engine over pipes and measures its processor time from /proc. The tick readings
 * first need the process id, which a scan of /proc finds once and then keeps; a reading that
 * cannot be had comes back as -1 instead of an error.
 */
#include "dual/engine_process.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/paths.h"

namespace dual_test {

namespace {

// The fields of a /proc stat file after the command name, which may hold blanks:
// [0] is the state, [1] the parent id, [11] and [12] user and system ticks.
std::vector<std::string> stat_fields(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The last ')' ends the name even if the name holds one itself: "42 (a) b) S 7" gives "S" and
  // "7".
  const std::size_t close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string word; rest >> word;) fields.push_back(word);
  return fields;
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

long cpu_ticks_of(const std::string& stat_path) {
  const std::vector<std::string> fields = stat_fields(stat_path);
  // Index 12 is read below, so 13 fields are needed; a file that could not be opened gives none
  // and ends here.
  if (fields.size() < 13) return -1;
  return std::stol(fields[11]) + std::stol(fields[12]);
}

// The directory is declared before the child, so it exists when the program starts in it and
// outlives the child object on destruction.
engine_process::engine_process(const std::string& program)
    : child_(std::make_unique<child_process>(kelm_test::build_dir() + "/" + program, std::vector<std::string>{},
                                             directory_.path())) {}

bool engine_process::ready(std::vector<std::string>* seen) {
  if (!send("isready")) return false;
  return child_->read_until([](const std::string& l) { return l == "readyok"; }, reply_ms, seen).has_value();
}

std::optional<std::vector<std::string>> engine_process::lines_to_bestmove(int timeout_ms) {
  std::vector<std::string> seen;
  if (!child_->read_until_prefix("bestmove ", timeout_ms, &seen)) return std::nullopt;
  return seen;
}

pid_t engine_process::pid() {
  if (pid_ > 0) return pid_;
  const std::string me = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> fields = stat_fields("/proc/" + name + "/stat");
    // A zombie keeps its /proc entry until its parent waits for it, so an engine that has ended is
    // passed over here.
    if (fields.size() < 2 || fields[1] != me || fields[0] == "Z") continue;
    const std::string command = first_line("/proc/" + name + "/comm");
    if (command == "kelm_dual" || command == "kelm") {
      pid_ = static_cast<pid_t>(std::stol(name));
      // The first match is kept for good, so only one engine should be running when this is first
      // called.
      break;
    }
  }
  closedir(proc);
  return pid_;
}

long engine_process::second_thread_ticks() {
  // This call also fills pid_, which the path below uses.
  if (pid() < 0) return -1;
  const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  long ticks = -1;
  while (dirent* entry = readdir(dir)) {
    const std::string task = tasks + "/" + entry->d_name;
    if (entry->d_name[0] == '.' || first_line(task + "/comm") != "kelm search 1") continue;
    ticks = cpu_ticks_of(task + "/stat");
    break;
  }
  closedir(dir);
  return ticks;
}

long engine_process::process_ticks() {
  if (pid() < 0) return -1;
  return cpu_ticks_of("/proc/" + std::to_string(pid_) + "/stat");
}

std::string bestmove_of(const std::string& line) {
  std::istringstream words(line);
  std::string word, m;
  // "bestmove e2e4 ponder e7e5" gives "e2e4"; a line without a move leaves m empty.
  words >> word >> m;
  return word == "bestmove" ? m : std::string();
}

long long info_field(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    // Whole words are compared: in "info depth 7 nodes 1200" the key "nodes" gives 1200. A key
    // with no number after it gives -1.
    if (word == key) {
      long long value = -1;
      if (words >> value) return value;
      return -1;
    }
  }
  return -1;
}

}  // namespace dual_test
