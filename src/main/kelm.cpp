// SPDX-License-Identifier: GPL-3.0-or-later
// kelm: the engine with one search thread. "kelm bench [depth]" runs the bench and
// exits; any other argument is ignored.
#include <cstring>

#include "shell/bench_command.h"
#include "shell/engine.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "bench") == 0) return bench_command_main(argc - 2, argv + 2);
  return engine_main(1);
}
