// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_selection.h"

#include <algorithm>
#include <set>

#include "syzygy_trial.h"
#include "table_links.h"

namespace {

// The first file of each name, and a distance file only beside its win/draw/loss file,
// without which the probing library does not use it.
std::vector<std::string> first_of_each_name(const std::vector<std::string>& candidates) {
  std::set<std::string> names;
  std::vector<std::string> chosen;
  for (const std::string& path : candidates) {
    if (names.insert(table_file_name(path)).second) chosen.push_back(path);
  }
  std::vector<std::string> paired;
  for (const std::string& path : chosen) {
    const std::string name = table_file_name(path);
    if (name.back() != 'z' || names.count(name.substr(0, name.size() - 1) + "w") != 0) paired.push_back(path);
  }
  return paired;
}

// The Syzygy files that get through the trial. When it takes out a file of which
// another directory holds a sound copy, that copy is tried in its place.
// The first trial reads the scanned directories themselves when they hold just the
// files chosen (no file of theirs failed its checks, no name twice).
std::vector<std::string> syzygy_survivors(std::vector<std::string> candidates, const table_directory_scan& scan,
                                          std::vector<std::string>& left_out) {
  const std::string where = scan.syzygy_directories.empty() ? "" : scan.syzygy_directories.front();
  bool first = true;
  for (;;) {
    const std::vector<std::string> chosen = first_of_each_name(candidates);
    std::vector<std::string> kept = chosen;
    const bool in_place = first && scan.faults.empty() && chosen.size() == candidates.size();
    first = false;
    const std::vector<std::string> reasons =
        syzygy_trial(kept, where, in_place ? scan.syzygy_directories : std::vector<std::string>{});
    left_out.insert(left_out.end(), reasons.begin(), reasons.end());
    // Where nothing got through (the child could not be started), no copy will either.
    if (reasons.empty() || kept.empty()) return kept;
    std::set<std::string> dropped_names;
    for (const std::string& path : chosen) {
      if (std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
      candidates.erase(std::find(candidates.begin(), candidates.end(), path));
      dropped_names.insert(table_file_name(path));
    }
    bool copy_left = false;
    for (const std::string& path : candidates) copy_left = copy_left || dropped_names.count(table_file_name(path)) != 0;
    if (!copy_left) return kept;
  }
}

}  // namespace

table_selection table_selection_make(const table_directory_scan& scan) {
  table_selection selection;
  selection.left_out = scan.faults;
  const std::vector<std::string> gaviota = first_of_each_name(scan.gaviota_files);
  const std::vector<std::string> syzygy =
      scan.syzygy_files.empty() ? std::vector<std::string>{} : syzygy_survivors(scan.syzygy_files, scan, selection.left_out);
  selection.gaviota_count = static_cast<int>(gaviota.size());
  selection.syzygy_count = static_cast<int>(syzygy.size());
  if (selection.left_out.empty()) {
    selection.gaviota_directories = scan.directories;
    selection.syzygy_directories = scan.syzygy_directories;
    return selection;
  }
  if (gaviota.empty() && syzygy.empty()) return selection;
  std::vector<std::string> kept = gaviota;
  kept.insert(kept.end(), syzygy.begin(), syzygy.end());
  selection.links = table_links_make(kept);
  if (selection.links.empty()) {
    selection.gaviota_count = 0;
    selection.syzygy_count = 0;
    selection.fault = "the sound tables could not be set apart (no room under /tmp)";
    return selection;
  }
  if (!gaviota.empty()) selection.gaviota_directories = {selection.links};
  if (!syzygy.empty()) selection.syzygy_directories = {selection.links};
  return selection;
}
