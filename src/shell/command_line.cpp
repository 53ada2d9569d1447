// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <cstdio>
#include <cstring>

#include "core/output.h"
#include "shell/bench_command.h"
#include "shell/engine.h"
#include "shell/identity.h"

namespace {

// Picks the program's mode from its first argument: the bench, the usage text or the version, each
// returning an exit status, and otherwise the protocol, which does not return.
void usage_print(const char* program) {
  std::printf("usage: %s                speak UCI on standard input and output (for a GUI)\n", program);
  std::printf("       %s bench [depth]  search the bench positions to the depth (default %d), "
              "ending with Nodes: and NPS:\n", program, bench_default_depth);
  std::printf("       %s --help         print this text\n", program);
  std::printf("       %s --version      print the engine's name and version\n", program);
}

}  // namespace

int program_main(int argc, char** argv, const char* program, int thread_count) {
  if (argc >= 2) {
    const char* mode = argv[1];
    // Drops the program name and the mode, so that the bench finds its optional depth at argv[0]:
    // "kelm bench 12" arrives with argc 1.
    if (std::strcmp(mode, "bench") == 0) return bench_command_main(argc - 2, argv + 2, thread_count);
    if (std::strcmp(mode, "--help") == 0 || std::strcmp(mode, "-h") == 0) {
      usage_print(program);
      // Output is buffered, so a failed write may show only at this flush; it then becomes status
      // 1.
      return stdout_flushed(program) ? 0 : 1;
    }
    if (std::strcmp(mode, "--version") == 0) {
      std::printf("%s\n", engine_identity);
      return stdout_flushed(program) ? 0 : 1;
    }
  }
  return engine_main(thread_count);
}
