// SPDX-License-Identifier: GPL-3.0-or-later
#include "gaviota_tables.h"

#include <gtb-probe.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "table_scores.h"

namespace {

constexpr std::size_t smallest_cache = 1 << 20;
// Fraction (in 1/128) of the cache given to win/draw/loss data; we probe distances.
constexpr int wdl_cache_fraction = 32;

// Gaviota's probe keeps global state and is not documented as reentrant, and the
// engine's search threads probe at once: one lock serialises everything.
std::mutex gaviota_lock;
const char** table_paths = nullptr;
bool tables_ready = false;
// The largest ending with at least one table loaded, 0 while none is. Written under
// the lock; read before it too, so that the many probes of endings larger than every
// table (four men against a three-men set) never queue for the lock.
std::atomic<int> most_men{0};

uint64_t stat_of(const long unsigned int (&words)[2]) {
  return static_cast<uint64_t>(words[0] & 0xFFFFFFFFUL) | static_cast<uint64_t>(words[1] & 0xFFFFFFFFUL) << 32;
}

// Gaviota's counts of blocks read from the drive and of the bytes they took, as of the
// last probe: the library is only ever called under the lock, so the change over one
// probe is that probe's.
uint64_t drive_hits_seen = 0;
uint64_t bytes_read_seen = 0;

void drive_counts_take() {
  TB_STATS stats{};
  tbstats_get(&stats);
  drive_hits_seen = stat_of(stats.drive_hits);
  bytes_read_seen = stat_of(stats.bytes_read);
}

// Gaviota reports a block that cannot be read or unpacked as a failed probe. A block
// the file's index does not hold (a table cut short, or one damaged in its header) it
// counts as read from the drive with no bytes read, and answers from nothing, often
// "draw": that answer is no answer.
bool answered_from_nothing() {
  const uint64_t hits = drive_hits_seen;
  const uint64_t bytes = bytes_read_seen;
  drive_counts_take();
  return drive_hits_seen != hits && bytes_read_seen == bytes;
}

// Endings whose table answered from nothing once: it is damaged, and none of its
// answers is taken again until the next load. A handful at most in practice.
constexpr int most_damaged = 64;
uint32_t damaged_endings[most_damaged];
int damaged_count = 0;

// The ending of a position, the same whichever side has which men: two bits for the
// number of each kind of man of each colour, the smaller of the two colourings.
uint32_t ending_of(const probe_position& pos) {
  uint32_t as_is = 0;
  uint32_t swapped = 0;
  for (int i = 0; i < pos.count; ++i) {
    as_is += uint32_t{1} << (2 * (pos.kind[i] + 5 * pos.colour[i]));
    swapped += uint32_t{1} << (2 * (pos.kind[i] + 5 * (1 - pos.colour[i])));
  }
  return as_is < swapped ? as_is : swapped;
}

bool ending_damaged(uint32_t ending) {
  for (int i = 0; i < damaged_count; ++i) {
    if (damaged_endings[i] == ending) return true;
  }
  return false;
}

// Gaviota keeps the block it made up in its cache and would answer from it again:
// the cache is emptied, and the ending's table is not asked again.
void ending_refuse(uint32_t ending) {
  tbcache_flush();
  if (damaged_count < most_damaged && !ending_damaged(ending)) damaged_endings[damaged_count++] = ending;
}

// A distance to mate that no sound table holds: beyond the longest mate, or of the
// wrong parity (the side to move wins in an odd number of plies and loses in an even one).
bool mate_distance_sound(unsigned plies, bool side_to_move_wins) {
  return plies <= static_cast<unsigned>(gaviota_longest_mate) && (plies % 2 == 1) == side_to_move_wins;
}

void release_locked() {
  most_men.store(0, std::memory_order_relaxed);
  if (tables_ready) {
    tbcache_done();
    tb_done();
    tables_ready = false;
  }
  if (table_paths != nullptr) table_paths = tbpaths_done(table_paths);
}

}  // namespace

void gaviota_release() {
  std::lock_guard<std::mutex> hold(gaviota_lock);
  release_locked();
}

bool gaviota_load(const std::vector<std::string>& directories, int scheme, std::size_t cache_bytes,
                  bool& cache_short) {
  cache_short = false;
  std::lock_guard<std::mutex> hold(gaviota_lock);
  release_locked();
  table_paths = tbpaths_init();
  for (const std::string& path : directories) {
    if (table_paths != nullptr && path.size() < tb_MAXPATHLEN - 32)
      table_paths = tbpaths_add(table_paths, path.c_str());
  }
  if (table_paths == nullptr) return false;

  tb_init(0, scheme, table_paths);
  // Where memory is short, the largest half, quarter, ... of the cache that can be had;
  // without even the smallest one the tables are not used.
  bool cached = false;
  std::size_t cache = cache_bytes < smallest_cache ? smallest_cache : cache_bytes;
  for (; !cached && cache >= smallest_cache; cache /= 2) {
    cached = tbcache_init(cache, wdl_cache_fraction) != 0;
    cache_short = cache_short || !cached;
  }
  tables_ready = tb_is_initialized() != 0;
  if (tables_ready && !cached) {
    tb_done();
    tables_ready = false;
  }
  if (tables_ready) drive_counts_take();
  damaged_count = 0;
  // Availability bits, two per size from three men up: some tables, all tables.
  const unsigned available = tables_ready ? tb_availability() : 0;
  int largest = 0;
  for (int men = 3; men <= 5; ++men) {
    if ((available >> (2 * (men - 3)) & 3) != 0) largest = men;
  }
  most_men.store(largest, std::memory_order_relaxed);
  return available != 0;
}

bool gaviota_probe(const probe_position& pos, int& score) {
  // Gaviota lists each side's men king first, ended by tb_NOSQUARE / tb_NOPIECE.
  static constexpr unsigned char piece_of_kind[5] = {tb_QUEEN, tb_ROOK, tb_BISHOP, tb_KNIGHT, tb_PAWN};
  unsigned squares[2][5];
  unsigned char pieces[2][5];
  int counts[2] = {1, 1};
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < 5; ++i) {
      squares[c][i] = tb_NOSQUARE;
      pieces[c][i] = tb_NOPIECE;
    }
    squares[c][0] = static_cast<unsigned>(pos.king[c]);
    pieces[c][0] = tb_KING;
  }
  for (int i = 0; i < pos.count; ++i) {
    const int c = pos.colour[i];
    squares[c][counts[c]] = static_cast<unsigned>(pos.square[i]);
    pieces[c][counts[c]++] = piece_of_kind[pos.kind[i]];
  }

  // Asking about an ending larger than every table costs as much as a real probe.
  if (pos.count + 2 > most_men.load(std::memory_order_relaxed)) return false;
  unsigned info = tb_UNKNOWN;
  unsigned plies = 0;
  {
    std::lock_guard<std::mutex> hold(gaviota_lock);
    if (!tables_ready || pos.count + 2 > most_men.load(std::memory_order_relaxed)) return false;
    const uint32_t ending = ending_of(pos);
    if (ending_damaged(ending)) return false;
    const unsigned to_move = pos.side == 0 ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE;
    const bool probed = tb_probe_hard(to_move, tb_NOSQUARE, tb_NOCASTLE, squares[0], squares[1], pieces[0],
                                      pieces[1], &info, &plies) != 0;
    if (answered_from_nothing()) {
      ending_refuse(ending);
      return false;
    }
    if (!probed) return false;
  }
  // Every failure is no answer, never a draw: only the three results count.
  if (info == tb_DRAW) {
    score = 0;
    return true;
  }
  if (info != tb_WMATE && info != tb_BMATE) return false;
  const bool side_to_move_wins = (info == tb_WMATE) == (pos.side == 0);
  if (!mate_distance_sound(plies, side_to_move_wins)) return false;
  const int win = gaviota_win_score - static_cast<int>(plies);
  score = side_to_move_wins ? win : -win;
  return true;
}
