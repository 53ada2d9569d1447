#include "support/paths.h"

#include <sys/stat.h>

namespace kelm_test {

std::string build_dir() { return KELM_BUILD_DIR; }

std::string source_dir() { return KELM_SOURCE_DIR; }

std::string shared_data(const std::string& name) {
  const std::string path = source_dir() + "/../shared/data/" + name;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? path : std::string();
}

}  // namespace kelm_test
