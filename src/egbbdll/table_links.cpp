// SPDX-License-Identifier: GPL-3.0-or-later
#include "table_links.h"

#include "table_directory.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr char links_parent[] = "/tmp";
// "kelm-tables-<process id>-XXXXXX": the process id tells whose links they are.
constexpr char links_prefix[] = "kelm-tables-";

// Directories of engines that are gone (killed in a match, say) would pile up: each
// load clears those whose process no longer runs.
void stale_links_remove() {
  DIR* handle = opendir(links_parent);
  if (handle == nullptr) return;
  std::vector<std::string> stale;
  const std::size_t prefix_length = std::strlen(links_prefix);
  while (const dirent* item = readdir(handle)) {
    if (std::strncmp(item->d_name, links_prefix, prefix_length) != 0) continue;
    char* end = nullptr;
    const long owner = std::strtol(item->d_name + prefix_length, &end, 10);
    if (end == item->d_name + prefix_length || *end != '-' || owner <= 0 || owner > INT_MAX) continue;
    if (kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
      stale.push_back(std::string(links_parent) + "/" + item->d_name);
  }
  closedir(handle);
  for (const std::string& directory : stale) table_links_remove(directory);
}

}  // namespace

std::string table_links_make(const std::vector<std::string>& paths) {
  stale_links_remove();
  std::string pattern = std::string(links_parent) + "/" + links_prefix + std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  // A link is read from its own directory: a relative path is anchored to the working one.
  std::string here;
  if (char* working = getcwd(nullptr, 0)) {
    here = working;
    std::free(working);
  }
  std::set<std::string> linked;
  for (const std::string& path : paths) {
    const std::string name = table_file_name(path);
    if (linked.count(name) != 0) continue;
    const std::string target = path.front() == '/' ? path : here + "/" + path;
    if (symlink(target.c_str(), (pattern + "/" + name).c_str()) != 0) {
      table_links_remove(pattern);
      return "";
    }
    linked.insert(name);
  }
  return pattern;
}

void table_links_remove(const std::string& directory) {
  if (directory.empty()) return;
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) return;
  std::vector<std::string> links;
  while (const dirent* item = readdir(handle)) {
    const std::string path = directory + "/" + item->d_name;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) links.push_back(path);
  }
  closedir(handle);
  for (const std::string& link : links) unlink(link.c_str());
  rmdir(directory.c_str());
}
