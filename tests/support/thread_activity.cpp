// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/thread_activity.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/deadlines.h"

namespace kelm_test {

namespace {

// The whole of a small /proc file; empty when it cannot be read. Any process on the
// machine, and any thread of the engine, may end at any moment, and reading its files
// then fails: a stream would throw, this reads nothing.
std::string proc_text(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char chunk[512];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// The fields of a /proc stat file after the command name, which may hold blanks:
// [0] is the state, [1] the parent id, [11] and [12] user and system ticks.
std::vector<std::string> stat_fields(const std::string& path) {
  const std::string text = proc_text(path);
  const std::size_t close = text.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string word; rest >> word;) fields.push_back(word);
  return fields;
}

std::string first_line(const std::string& path) {
  const std::string text = proc_text(path);
  return text.substr(0, text.find('\n'));
}

long ticks_of(const std::string& stat_path) {
  const std::vector<std::string> fields = stat_fields(stat_path);
  if (fields.size() < 13) return -1;
  return std::stol(fields[11]) + std::stol(fields[12]);
}

bool all_digits(const char* name) {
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
    if (fields.size() < 2 || fields[1] != me || fields[0] == "Z") continue;
    const std::string command = first_line(dir + "/comm");
    if (command == "kelm_dual" || command == "kelm") {
      found = static_cast<pid_t>(std::stol(entry->d_name));
      break;
    }
  }
  closedir(proc);
  return found;
}

long process_ticks(pid_t pid) { return pid < 0 ? -1 : ticks_of("/proc/" + std::to_string(pid) + "/stat"); }

double process_seconds(pid_t pid) {
  const long ticks = process_ticks(pid);
  return ticks < 0 ? -1.0 : static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// Calls `visit` with the stat file of the main thread and of every helper thread.
void for_each_engine_thread(pid_t pid, const std::function<void(const std::string& name, const std::string& stat)>& visit) {
  if (pid < 0) return;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (!all_digits(entry->d_name)) continue;
    const std::string task = tasks + "/" + entry->d_name;
    const std::string name = first_line(task + "/comm");
    if (std::string(entry->d_name) == std::to_string(pid) || name.rfind("kelm search ", 0) == 0)
      visit(name, task + "/stat");
  }
  closedir(dir);
}

}  // namespace

long helper_ticks(pid_t pid, int thread) {
  const std::string wanted = "kelm search " + std::to_string(thread);
  long ticks = -1;
  for_each_engine_thread(pid, [&](const std::string& name, const std::string& stat) {
    if (name == wanted) ticks = ticks_of(stat);
  });
  return ticks;
}

long engine_thread_ticks(pid_t pid) {
  long ticks = -1;
  for_each_engine_thread(pid, [&](const std::string&, const std::string& stat) {
    const long own = ticks_of(stat);
    if (own >= 0) ticks = (ticks < 0 ? 0 : ticks) + own;
  });
  return ticks;
}

int engine_thread_count(pid_t pid) {
  int count = 0;
  for_each_engine_thread(pid, [&](const std::string&, const std::string&) { ++count; });
  return count;
}

processor_meter::processor_meter() : pid_(engine_child_pid()), start_(process_seconds(pid_)) {
  EXPECT_GE(start_, 0) << "the engine's processor time cannot be read";
}

double processor_meter::seconds() const { return process_seconds(pid_) - start_; }

bool engine_threads_wait(pid_t pid) {
  int seen = 0;
  bool all_wait = true;
  for_each_engine_thread(pid, [&](const std::string&, const std::string& stat) {
    const std::vector<std::string> fields = stat_fields(stat);
    ++seen;
    if (fields.empty() || fields[0] != "S") all_wait = false;
  });
  return seen > 0 && all_wait;
}

std::string idle_fault(pid_t pid) {
  if (!eventually([pid] { return engine_threads_wait(pid); }))
    return "a thread of the engine still runs " + std::to_string(reply_ms / 1000) + " s later";
  // Asleep now; a thread that sleeps on stays at its processor time. One tick of slack
  // for each of the two reads' rounding.
  const long before = engine_thread_ticks(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = engine_thread_ticks(pid);
  if (before < 0 || after < 0) return "the engine's threads cannot be read";
  if (after - before > 2)
    return "the engine's threads asleep used " + std::to_string(after - before) + " ticks in half a second";
  return "";
}

}  // namespace kelm_test
