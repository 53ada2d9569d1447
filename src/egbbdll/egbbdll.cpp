// SPDX-License-Identifier: GPL-3.0-or-later
// Kelm's endgame bitbase library: the shared object "egbbdll.so" that the engine
// loads at run time. It answers positions of up to five men from the Gaviota
// tablebases (distance to mate) and the Syzygy tablebases (win/draw/loss and
// distance to zeroing) found in one directory and its immediate subdirectories,
// or in several directories named one per line of the directory text.
// Where both sets hold a position, the Gaviota answer is given.
//
// Exports (C linkage, the only visible symbols):
//   load_egbb_5men(directory, cache bytes, options)   prepares the tables
//   probe_egbb_5men(side, wk, bk, p1, s1, p2, s2, p3, s3)   scores a position
//
// Squares are 0..63 (a1 = 0, h8 = 63). Piece codes: white queen 2, rook 3,
// bishop 4, knight 5, pawn 6; black queen 8, rook 9, bishop 10, knight 11,
// pawn 12; 0 marks an empty slot. The answer is for the side to move, in the
// engine's known-result band and never a mate score:
//
//   Gaviota win    29000 - plies to mate    (28000..28999)
//   Syzygy win     20000 - plies to zeroing (19000..19999; 19000 without a .rtbz file)
//   checkmated     -29000 from Gaviota, -20000 from Syzygy
//   cursed win     1  (won, but the fifty-move rule draws it)
//   draw           0
//   blessed loss   -1
//   losses         the negation of the matching win
//   no answer      99999 (no table, or arguments that describe no legal position)
//
// The engine passes no castling rights, en-passant square or fifty-move counter:
// answers are for a position without the first two and with the counter at zero.

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "gaviota_tables.h"
#include "probe_position.h"
#include "syzygy_tables.h"
#include "table_directory.h"
#include "table_links.h"
#include "table_scores.h"
#include "table_selection.h"

#define EGBB_EXPORT extern "C" __attribute__((visibility("default")))

EGBB_EXPORT int load_egbb_5men(const char* directory, int cache_size, int load_options);
EGBB_EXPORT int probe_egbb_5men(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                                int square2, int piece3, int square3);

namespace {

// Longest directory text taken; the table paths inside must stay within the probing
// libraries' limits.
constexpr std::size_t longest_directory = 4000;
// Bit of the third load argument that leaves the distance to zeroing unread.
constexpr int wdl_only_option = 2;

// Loads never overlap one another (the engine loads from its main thread only).
std::mutex load_lock;

// The directory of links the probing libraries read when some files are left out; it
// lives as long as the tables are in use.
std::string links_in_use;

void release_tables() {
  gaviota_release();
  syzygy_release();
  table_links_remove(links_in_use);
  links_in_use.clear();
}

// Tells the user, once, at load time, something about the directory's tables: one
// "info string" line on the engine's standard output, flushed at once.
void report(const std::string& text) {
  std::string line = "info string bitbases: " + text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line += '\n';
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

// Why none of the directory's tables is used (none at all, no memory, no room for the
// links that leave the bad ones out).
void report_refusal(const std::string& fault) { report(fault + ", tables not loaded"); }

int load_tables(const char* directory, int cache_size, int load_options) {
  release_tables();
  if (directory == nullptr || std::strlen(directory) == 0 || std::strlen(directory) >= longest_directory) return 0;

  // The probing libraries trust their files: a file that fails its checks is left out,
  // and the others are used.
  const table_directory_scan scan = table_directory_read(directory);
  const table_selection selection = table_selection_make(scan);
  for (const std::string& fault : selection.left_out) report(fault + ", left out");
  links_in_use = selection.links;
  if (!selection.fault.empty()) {
    report_refusal(std::string(directory) + ": " + selection.fault);
    return 0;
  }
  const std::size_t cache_bytes = cache_size > 0 ? static_cast<std::size_t>(cache_size) : 0;
  const bool both = selection.gaviota_count > 0 && selection.syzygy_count > 0;
  const std::size_t share = both ? cache_bytes / 2 : cache_bytes;
  bool gaviota_short = false;
  bool syzygy_short = false;
  const bool gaviota = selection.gaviota_count > 0 &&
                       gaviota_load(selection.gaviota_directories, scan.scheme, share, gaviota_short);
  const bool syzygy = selection.syzygy_count > 0 && syzygy_load(selection.syzygy_directories, share,
                                                                (load_options & wdl_only_option) == 0, syzygy_short);
  if (gaviota_short || syzygy_short)
    report("not enough memory for a cache of " + std::to_string(cache_bytes >> 20) + " MB, a smaller one is used");
  if (gaviota || syzygy) return 1;
  // Every file left out has been named already.
  if (selection.gaviota_count + selection.syzygy_count == 0 && !selection.left_out.empty()) return 0;
  const bool none_found = scan.table_count + scan.syzygy_count == 0;
  report_refusal(std::string(directory) + (none_found      ? ": no table files found"
                                           : gaviota_short ? ": not enough memory"
                                                           : ": the tables could not be opened"));
  return 0;
}

// Releases the tables when the engine unloads the library (it reloads on every
// change of the bitbase options).
struct unload_guard {
  ~unload_guard() {
    std::lock_guard<std::mutex> hold(load_lock);
    release_tables();
  }
} unload_guard_instance;

}  // namespace

// Returns 1 when at least one table was found, 0 otherwise (and says why). The cache is shared
// between the two sets of tables present. The engine passes 1 as the third argument;
// a value with bit 1 (2) set scores Syzygy wins from the win/draw/loss files alone,
// for tools that want the result class fast.
// No C++ exception leaves the library: the engine that calls it is not C++ to it.
EGBB_EXPORT int load_egbb_5men(const char* directory, int cache_size, int load_options) {
  std::lock_guard<std::mutex> hold(load_lock);
  try {
    return load_tables(directory, cache_size, load_options);
  } catch (...) {
    // Memory ran out on the way (the file lists, the paths): no tables rather than half
    // of them, and a refusal that needs no memory of its own.
    try {
      release_tables();
    } catch (...) {
    }
    std::fputs("info string bitbases: ", stdout);
    std::fputs(directory != nullptr ? directory : "", stdout);
    std::fputs(": not enough memory, tables not loaded\n", stdout);
    std::fflush(stdout);
    return 0;
  }
}

EGBB_EXPORT int probe_egbb_5men(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                                int square2, int piece3, int square3) {
  const int codes[3] = {piece1, piece2, piece3};
  const int squares[3] = {square1, square2, square3};
  probe_position pos;
  if (!probe_position_decode(side, white_king, black_king, codes, squares, pos)) return no_answer;
  try {
    int score = no_answer;
    if (gaviota_probe(pos, score) || syzygy_probe(pos, score)) return score;
  } catch (...) {
    // A lock that cannot be taken: no answer, the search goes on without the tables.
  }
  return no_answer;
}
