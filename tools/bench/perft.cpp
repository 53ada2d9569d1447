// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_bench perft / divide: legal move path counts from a position, with the speed of the count.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/modes.h"
#include "board/board_tables.h"
#include "board/geometry.h"
#include "board/perft.h"
#include "board/position.h"
#include "eval/weights.h"

namespace {

// Filled by setup() and then searched by both modes.
position bench_position;

// Reads "[--chess960] <depth> <fen words...>" or "[--chess960] <depth> startpos"; false on a
// usage error. With --chess960 the castling field is read, and castles are written, the Chess960 way.
bool setup(int argc, char** argv, const char* mode, int& depth) {
  const bool chess960 = argc > 0 && std::string(argv[0]) == "--chess960";
  // The flag counts only as the first argument. Stepping past it leaves the depth in argv[0]
  // either way: "--chess960 4 startpos" becomes "4 startpos".
  if (chess960) {
    argc--;
    argv++;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelm_bench %s [--chess960] <depth> <fen|startpos>\n", mode);
    return false;
  }
  char* end = nullptr;
  long value = std::strtol(argv[0], &end, 10);
  // Rejects text without digits, trailing characters as in "5x", and values outside 0 to 20. A
  // number too large for long comes back as the largest long, so the range check catches it too.
  if (end == argv[0] || *end != 0 || value < 0 || value > 20) {
    std::fprintf(stderr, "%s: bad depth '%s'\n", mode, argv[0]);
    return false;
  }
  depth = static_cast<int>(value);
  std::string fen;
  for (int i = 1; i < argc; i++) {
    if (i > 1) fen += ' ';
    fen += argv[i];
  }
  if (fen == "startpos") fen = start_fen;
  piece_value_fill();
  board_tables_init();
  board_from_fen(bench_position, fen.c_str(), chess960);
  return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int bench_perft_main(int argc, char** argv) {
  int depth;
  if (!setup(argc, argv, "perft", depth)) return 2;
  auto start = std::chrono::steady_clock::now();
  uint64_t nodes = perft(bench_position, depth);
  double seconds = seconds_since(start);
  std::printf("time %.3f s, %.0f nodes per second\n", seconds, seconds > 0 ? static_cast<double>(nodes) / seconds : 0.0);
  std::printf("nodes %" PRIu64 "\n", nodes);
  return 0;
}

int bench_divide_main(int argc, char** argv) {
  int depth;
  if (!setup(argc, argv, "divide", depth)) return 2;
  if (depth < 1) depth = 1;
  static perft_division division;
  perft_divide(bench_position, depth, division);
  for (int i = 0; i < division.moves.count; i++) {
    char text[8];
    move_to_text(division.moves.moves[i], text, sizeof text);
    std::printf("%s %" PRIu64 "\n", text, division.counts[i]);
  }
  std::printf("nodes %" PRIu64 "\n", division.total);
  return 0;
}
