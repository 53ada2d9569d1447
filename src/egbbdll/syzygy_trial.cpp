// SPDX-License-Identifier: GPL-3.0-or-later
#include "syzygy_trial.h"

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
#include "table_directory.h"
#include "table_links.h"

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

std::vector<trial_table> tables_of(const std::vector<std::string>& files) {
  std::vector<trial_table> tables;
  for (const std::string& path : files) {
    const std::string name = table_file_name(path);
    if (!syzygy_file_name(name)) continue;
    const std::string ending = name.substr(0, name.size() - 5);
    const int men = static_cast<int>(ending.size()) - 1;
    // The engine asks about five men at the most: larger tables are never read.
    if (men <= 5) tables.push_back({path, ending, name.back() == 'z', men});
  }
  std::sort(tables.begin(), tables.end(), [](const trial_table& a, const trial_table& b) {
    if (a.men != b.men) return a.men < b.men;
    if (a.ending != b.ending) return a.ending < b.ending;
    return !a.distances && b.distances;  // the win/draw/loss file before its distance file
  });
  return tables;
}

// Whether the side to move can take one of the other side's men.
bool capture_open(const probe_position& pos) {
  for (int i = 0; i < pos.count; ++i) {
    if (pos.colour[i] != pos.side && probe_position_attacks(pos, pos.side, pos.square[i])) return true;
  }
  return false;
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
    // Without a capture the probe reads this table alone, not those a capture leads
    // to: a death is then this table's (positions with one are the last resort).
    if (probe_position_decode(static_cast<int>(positions.size() % 2), white_king, black_king, codes, squares, pos) &&
        (attempt >= 3000 || !capture_open(pos)))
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

enum class trial_end { passed, died_on, died_unknown, not_tried };

struct trial_outcome {
  trial_end end = trial_end::not_tried;
  std::size_t table = 0;  // with died_on: the table the child was reading
  bool stuck = false;     // the child was killed for taking too long
};

// One child tries the tables of the group: from `directories` when given (they hold
// the group and nothing else), else from a directory of links to the group alone.
trial_outcome trial_once(const std::vector<trial_table>& tables, const std::vector<std::string>& directories) {
  trial_outcome outcome;
  std::string links;
  if (directories.empty()) {
    std::vector<std::string> paths;
    for (const trial_table& table : tables) paths.push_back(table.path);
    links = table_links_make(paths);
    if (links.empty()) return outcome;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    table_links_remove(links);
    return outcome;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    table_links_remove(links);
    return outcome;
  }
  if (child == 0) {
    close(fds[0]);
    try_tables(fds[1], directories.empty() ? std::vector<std::string>{links} : directories, tables);
  }
  close(fds[1]);

  int32_t last_started = trial_done;
  bool done = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(longest_trial_ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd request{fds[0], POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&request, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      outcome.stuck = ready == 0;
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
  if (outcome.stuck) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  table_links_remove(links);
  if (done && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.end = trial_end::passed;
  } else if (last_started >= 0) {
    outcome.end = trial_end::died_on;
    outcome.table = static_cast<std::size_t>(last_started);
  } else {
    outcome.end = trial_end::died_unknown;
  }
  return outcome;
}

const char* reason_of(bool stuck) {
  return stuck ? ": the probing library does not finish reading it (damaged)"
               : ": the probing library fails on it (damaged)";
}

// Takes a refused table out of the group, and the distance file of a refused
// win/draw/loss file with it (it cannot be probed without it).
void group_drop(std::vector<trial_table>& group, const trial_table& refused) {
  std::vector<trial_table> kept;
  for (const trial_table& table : group) {
    const bool partner = !refused.distances && table.distances && table.ending == refused.ending;
    if (table.path != refused.path && !partner) kept.push_back(table);
  }
  group.swap(kept);
}

enum class search_end { settled, not_tried, unplaced };

// Tries the group until it passes, taking out each table the child dies on. A death
// the child cannot place (before it started on any table) sends each half of the group
// to its own trials; a single table that dies so is itself at fault.
search_end refusals_find(std::vector<trial_table> group, std::vector<std::string> directories,
                         std::vector<trial_table>& refused, std::vector<std::string>& reasons) {
  while (!group.empty()) {
    const trial_outcome outcome = trial_once(group, directories);
    directories.clear();  // the directories hold the whole group only
    if (outcome.end == trial_end::passed) return search_end::settled;
    if (outcome.end == trial_end::not_tried) return search_end::not_tried;
    if (outcome.end == trial_end::died_on || group.size() == 1) {
      const trial_table culprit = group[outcome.table];
      refused.push_back(culprit);
      reasons.push_back(culprit.path + reason_of(outcome.stuck));
      group_drop(group, culprit);
      continue;
    }
    // Halves that keep each ending's two files together where they can.
    std::size_t middle = group.size() / 2;
    while (middle < group.size() && group[middle].ending == group[middle - 1].ending) ++middle;
    if (middle == group.size()) middle = 1;
    const std::size_t before = refused.size();
    const std::vector<trial_table> first(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(middle));
    const std::vector<trial_table> second(group.begin() + static_cast<std::ptrdiff_t>(middle), group.end());
    for (const std::vector<trial_table>* half : {&first, &second}) {
      const search_end end = refusals_find(*half, {}, refused, reasons);
      if (end != search_end::settled) return end;
    }
    // Each half gets through alone but not the two together: no file to blame.
    if (refused.size() == before) return search_end::unplaced;
    for (std::size_t i = before; i < refused.size(); ++i) group_drop(group, refused[i]);
  }
  return search_end::settled;
}

}  // namespace

std::vector<std::string> syzygy_trial(std::vector<std::string>& files, const std::string& where,
                                      const std::vector<std::string>& directories) {
  const std::vector<trial_table> tables = tables_of(files);
  std::vector<std::string> reasons;
  if (tables.empty()) return reasons;
  std::vector<trial_table> refused;
  const search_end end = refusals_find(tables, directories, refused, reasons);
  if (end != search_end::settled) {
    files.clear();
    reasons.push_back(where + (end == search_end::not_tried ? ": the Syzygy tables could not be tried"
                                                            : ": the probing library fails on its Syzygy tables"));
    return reasons;
  }
  std::vector<std::string> kept;
  for (const std::string& path : files) {
    const std::string name = table_file_name(path);
    bool out = false;
    for (const trial_table& table : refused)
      out = out || path == table.path || (!table.distances && name == table.ending + ".rtbz");
    if (!out) kept.push_back(path);
  }
  files.swap(kept);
  return reasons;
}
