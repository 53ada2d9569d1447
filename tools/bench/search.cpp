// kelm_bench bench [depth [threads]]: a fixed-depth search of every bench position
// with a fresh table and default options. The total node count is the search's
// signature (one thread); the speed is the total node count of all threads over the
// total search time, the main thread's time to the depth.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_positions.h"
#include "bench/modes.h"
#include "board/geometry.h"
#include "board/position.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/engine.h"
#include "shell/go_command.h"
#include "shell/options.h"
#include "shell/position_command.h"
#include "shell/startup.h"
#include "shell/time_control.h"

namespace {

constexpr int default_depth = 8;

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

// A whole number from `low` to `high`, or -1.
int argument_in_range(const char* text, long low, long high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return -1;
  return static_cast<int>(value);
}

}  // namespace

int bench_search_main(int argc, char** argv) {
  int depth = default_depth;
  if (argc >= 1 && (depth = argument_in_range(argv[0], 1, 63)) < 0) {
    std::fprintf(stderr, "bench: bad depth '%s'\n", argv[0]);
    return 2;
  }
  const char* threads = argc >= 2 ? argv[1] : "1";
  if (argument_in_range(threads, 1, max_search_threads) < 0) {
    std::fprintf(stderr, "bench: bad thread count '%s'\n", threads);
    return 2;
  }

  options_load_defaults();
  // The book and the bitbases stay out: the signature depends on the search alone.
  option_store_value("OwnBook", "false");
  option_store_value("Threads", threads);
  static_tables_build();
  engine_prepare_once();

  const int saved_output = quiet_streams_open();
  if (saved_output < 0) {
    std::perror("bench: redirecting the engine's streams");
    return 1;
  }

  char go_line[32];
  std::snprintf(go_line, sizeof go_line, "go depth %d", depth);
  int64_t total_nodes = 0;
  double total_seconds = 0.0;
  // Each search's time beyond the main thread's: mostly the wait for the helpers to stop.
  std::vector<double> waits(bench_position_count);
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
  }
  const double nps = total_seconds > 0.0 ? static_cast<double>(total_nodes) / total_seconds : 0.0;
  std::printf("nodes %" PRId64 "\n", total_nodes);
  std::printf("nps %.0f\n", nps);
  std::printf("seconds %.3f\n", total_seconds);
  std::sort(waits.begin(), waits.end());
  std::printf("wait beyond the main thread ms median %.1f longest %.1f\n", waits[waits.size() / 2], waits.back());
  std::fflush(stdout);
  return 0;
}
