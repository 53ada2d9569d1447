// SPDX-License-Identifier: GPL-3.0-or-later
#include "syzygy_trial.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "probe_position.h"
#include "syzygy_files.h"
#include "syzygy_tables.h"

namespace {

// Positions probed in each table: the first probe reads the table's whole header, each
// one a block of its data.
constexpr int positions_per_table = 6;
// A sound set is tried in well under a second; a child still busy after this long is
// taken as stuck on a damaged file.
constexpr int longest_trial_ms = 30000;
constexpr int32_t trial_done = -1;

struct trial_table {
  std::string path;
  std::string ending;  // "KQRvKR"
  bool distances;      // a .rtbz file
  int men;
};

std::vector<trial_table> tables_of(const std::vector<std::string>& directories) {
  std::vector<trial_table> tables;
  for (const std::string& directory : directories) {
    DIR* handle = opendir(directory.c_str());
    if (handle == nullptr) continue;
    while (const dirent* item = readdir(handle)) {
      const std::string name = item->d_name;
      if (!syzygy_file_name(name)) continue;
      const std::string ending = name.substr(0, name.size() - 5);
      const int men = static_cast<int>(ending.size()) - 1;
      // The engine asks about five men at the most: larger tables are never read.
      if (men <= 5) tables.push_back({directory + "/" + name, ending, name.back() == 'z', men});
    }
    closedir(handle);
  }
  std::sort(tables.begin(), tables.end(), [](const trial_table& a, const trial_table& b) {
    if (a.men != b.men) return a.men < b.men;
    if (a.ending != b.ending) return a.ending < b.ending;
    return !a.distances && b.distances;  // the win/draw/loss file before its distance file
  });
  return tables;
}

// Legal positions of the ending, the side to move alternating, from a fixed sequence of
// squares (the same positions at every load).
std::vector<probe_position> positions_of(const std::string& ending) {
  // Probe codes of the men: white queen 2 .. pawn 6, black 8 .. 12.
  int codes[3] = {0, 0, 0};
  int count = 0;
  int colour = 0;
  for (std::size_t i = 1; i < ending.size(); ++i) {
    if (ending[i] == 'v') {
      colour = 1;
      ++i;  // the black king
      continue;
    }
    const char* kind = std::strchr("QRBNP", ending[i]);
    if (kind == nullptr || count == 3) return {};
    codes[count++] = static_cast<int>(kind - "QRBNP") + (colour == 0 ? 2 : 8);
  }
  std::vector<probe_position> positions;
  uint32_t state = 0x9E3779B9u;
  auto next_square = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 26);
  };
  for (int attempt = 0; attempt < 4000 && static_cast<int>(positions.size()) < positions_per_table; ++attempt) {
    int squares[3] = {0, 0, 0};
    const int white_king = next_square();
    const int black_king = next_square();
    for (int i = 0; i < count; ++i) squares[i] = next_square();
    probe_position pos;
    if (probe_position_decode(static_cast<int>(positions.size() % 2), white_king, black_king, codes, squares, pos))
      positions.push_back(pos);
  }
  return positions;
}

// The child: says which table it starts on, probes it, and at the end says it is done.
// Its output goes nowhere: the engine's standard output is the GUI's.
[[noreturn]] void try_tables(int report_fd, const std::vector<std::string>& directories,
                             const std::vector<trial_table>& tables) {
  const int sink = open("/dev/null", O_WRONLY);
  if (sink >= 0) {
    dup2(sink, STDOUT_FILENO);
    dup2(sink, STDERR_FILENO);
  }
  bool cache_short = false;
  syzygy_load(directories, 0, true, cache_short);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const int32_t started = static_cast<int32_t>(i);
    if (write(report_fd, &started, sizeof started) != sizeof started) _exit(2);
    for (const probe_position& pos : positions_of(tables[i].ending)) syzygy_touch(pos, tables[i].distances);
  }
  if (write(report_fd, &trial_done, sizeof trial_done) != sizeof trial_done) _exit(2);
  _exit(0);
}

}  // namespace

std::string syzygy_trial(const std::vector<std::string>& directories) {
  const std::vector<trial_table> tables = tables_of(directories);
  if (tables.empty()) return "";
  const std::string where = directories.front();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return where + ": the Syzygy tables could not be tried";
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return where + ": the Syzygy tables could not be tried";
  }
  if (child == 0) {
    close(fds[0]);
    try_tables(fds[1], directories, tables);
  }
  close(fds[1]);

  int32_t last_started = trial_done;
  bool done = false;
  bool stuck = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(longest_trial_ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd request{fds[0], POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&request, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      stuck = ready == 0;
      break;
    }
    int32_t word = 0;
    const ssize_t got = read(fds[0], &word, sizeof word);
    if (got < 0 && errno == EINTR) continue;
    if (got != sizeof word) break;  // the child has ended (a word never comes in pieces from a pipe)
    if (word == trial_done) {
      done = true;
    } else if (word >= 0 && static_cast<std::size_t>(word) < tables.size()) {
      last_started = word;
    }
  }
  close(fds[0]);
  if (stuck) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (done && WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  const std::string reason = stuck ? ": the probing library does not finish reading it (damaged)"
                                   : ": the probing library fails on it (damaged)";
  if (last_started >= 0) return tables[static_cast<std::size_t>(last_started)].path + reason;
  return where + ": the probing library fails on its Syzygy tables";
}
