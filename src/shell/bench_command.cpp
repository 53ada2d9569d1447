// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/bench_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/geometry.h"
#include "board/position.h"
#include "core/clock.h"
#include "core/output.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/bench_positions.h"
#include "shell/engine.h"
#include "shell/go_command.h"
#include "shell/options.h"
#include "shell/position_command.h"
#include "shell/startup.h"

namespace {

// The search polls standard input: during the bench it reads a pipe that never has a
// line (its write end stays open, so it never ends either). Returns a copy of the
// standard output, or -1.
int quiet_streams_open() {
  int never_ready[2];
  if (pipe(never_ready) != 0 || dup2(never_ready[0], 0) < 0) return -1;
  std::fflush(stdout);
  return dup(1);
}

// The engine's own lines ("info", "bestmove") go nowhere while it searches.
void engine_output_off(int saved_output, bool off) {
  std::fflush(stdout);
  if (off) {
    const int null_output = open("/dev/null", O_WRONLY);
    dup2(null_output, 1);
    close(null_output);
  } else {
    dup2(saved_output, 1);
  }
}

}  // namespace

bool bench_depth_read(int argc, char** argv, int& depth) {
  depth = bench_default_depth;
  if (argc < 1) return true;
  char* end = nullptr;
  const long value = std::strtol(argv[0], &end, 10);
  if (end == argv[0] || *end != '\0' || value < 1 || value > 63) {
    std::fprintf(stderr, "bench: bad depth '%s'\n", argv[0]);
    return false;
  }
  depth = static_cast<int>(value);
  return true;
}

bool bench_run(int depth, int threads, int lines, bench_totals& totals) {
  // A reader that goes away is a write error to report, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  options_load_defaults();
  // The book and the bitbases stay out: the signature depends on the search alone.
  option_store_value("OwnBook", "false");
  option_store_value("Threads", std::to_string(threads).c_str());
  option_store_value("MultiPV", std::to_string(lines).c_str());
  static_tables_build();
  engine_prepare_once();

  const int saved_output = quiet_streams_open();
  if (saved_output < 0) {
    std::perror("bench: redirecting the engine's streams");
    return false;
  }

  char go_line[32];
  std::snprintf(go_line, sizeof go_line, "go depth %d", depth);
  int64_t total_nodes = 0;
  double total_seconds = 0.0;
  double waits[bench_position_count];
  for (int i = 0; i < bench_position_count; ++i) {
    const bench_position& bench = bench_positions[i];
    board_from_fen(current_position, bench.fen);
    tt_clear(tt_table);

    engine_output_off(saved_output, true);
    const double go_start = clock_real_seconds();
    parse_go(go_line);
    const double go_seconds = clock_real_seconds() - go_start;
    engine_output_off(saved_output, false);

    // The main thread's line and clock, the nodes of every thread.
    const thread_context& context = *thread_contexts[0];
    const root_line& line = context.lines[0];
    char best[8];
    move_to_text(line.move, best, sizeof best);
    int64_t nodes = 0;
    for (int t = 0; t < search_thread_count; ++t) nodes += thread_contexts[t]->progress.nodes;
    total_nodes += nodes;
    total_seconds += context.progress.elapsed;
    waits[i] = (go_seconds - context.progress.elapsed) * 1000.0;
    std::printf("%2d %-28s bestmove %-6s score %6d nodes %12" PRId64 " ms %8.0f  %s\n", i + 1, bench.theme, best,
                line.value, nodes, context.progress.elapsed * 1000.0, bench.fen);
    if (!stdout_flushed("bench")) return false;
  }
  std::sort(waits, waits + bench_position_count);
  totals.nodes = total_nodes;
  totals.seconds = total_seconds;
  totals.nps = total_seconds > 0.0 ? static_cast<double>(total_nodes) / total_seconds : 0.0;
  totals.wait_median_ms = waits[bench_position_count / 2];
  totals.wait_longest_ms = waits[bench_position_count - 1];
  return true;
}

int bench_command_main(int argc, char** argv, int threads) {
  int depth = bench_default_depth;
  if (!bench_depth_read(argc, argv, depth)) return 2;
  bench_totals totals{};
  if (!bench_run(depth, threads, 1, totals)) return 1;
  // Testing frameworks read upwards from the end and take the first node count and
  // speed they meet: these two lines come last.
  std::printf("Nodes: %" PRId64 "\n", totals.nodes);
  std::printf("NPS: %.0f\n", totals.nps);
  return stdout_flushed("bench") ? 0 : 1;
}
