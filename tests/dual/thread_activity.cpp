// SPDX-License-Identifier: GPL-3.0-or-later
#include "dual/thread_activity.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dual_test {

namespace {

// The fields of a /proc stat file after the command name, which may hold blanks:
// [0] is the state, [1] the parent id, [11] and [12] user and system ticks.
std::vector<std::string> stat_fields(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The last ')' ends the name even when the name holds one itself: in "42 (a) b) S 7" the fields
  // start at "S".
  const std::size_t close = text.rfind(')');
  std::vector<std::string> fields;
  // A file that cannot be opened reads as empty text, so a process that has just ended gives no
  // fields.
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

long ticks_of(const std::string& stat_path) {
  const std::vector<std::string> fields = stat_fields(stat_path);
  // Real counts are not negative, so -1 stays distinct from a thread that has used no time.
  if (fields.size() < 13) return -1;
  return std::stol(fields[11]) + std::stol(fields[12]);
}

bool all_digits(const char* name) {
  // The loop below would accept an empty name.
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

}  // namespace

pid_t engine_child_pid() {
  const std::string me = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (dirent* entry = readdir(proc)) {
    if (!all_digits(entry->d_name)) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    const std::vector<std::string> fields = stat_fields(dir + "/stat");
    // The size is tested first, as the indexing relies on it. An exited child not yet waited for
    // keeps its entry in state "Z" and is passed over.
    if (fields.size() < 2 || fields[1] != me || fields[0] == "Z") continue;
    const std::string command = first_line(dir + "/comm");
    if (command == "kelm_dual" || command == "kelm") {
      found = static_cast<pid_t>(std::stol(entry->d_name));
      // The first match wins, so the caller should have one such child running. Leaving the loop
      // instead of returning lets closedir run.
      break;
    }
  }
  closedir(proc);
  return found;
}

long process_ticks(pid_t pid) { return pid < 0 ? -1 : ticks_of("/proc/" + std::to_string(pid) + "/stat"); }

long helper_ticks(pid_t pid, int thread) {
  if (pid < 0) return -1;
  // Linux keeps 15 characters of a thread name; "kelm search 63" has 14 and fits.
  const std::string name = "kelm search " + std::to_string(thread);
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  long ticks = -1;
  while (dirent* entry = readdir(dir)) {
    if (!all_digits(entry->d_name)) continue;
    const std::string task = tasks + "/" + entry->d_name;
    // The whole name is compared, so thread 1 is not mistaken for thread 10.
    if (first_line(task + "/comm") != name) continue;
    // Still -1 if the thread ended after its name was read.
    ticks = ticks_of(task + "/stat");
    break;
  }
  closedir(dir);
  return ticks;
}

}  // namespace dual_test
