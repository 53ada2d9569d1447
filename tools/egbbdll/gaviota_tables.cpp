#include "gaviota_tables.h"

#include <gtb-probe.h>

#include <cstddef>
#include <mutex>

#include "table_scores.h"

namespace {

constexpr std::size_t smallest_cache = 1 << 20;
// Fraction (in 1/128) of the cache given to win/draw/loss data; we probe distances.
constexpr int wdl_cache_fraction = 32;

// Gaviota's probe keeps global state and is not documented as reentrant, and the
// two search threads of kelm_dual probe at once: one lock serialises everything.
std::mutex gaviota_lock;
const char** table_paths = nullptr;
bool tables_ready = false;
int most_men = 0;  // the largest ending with at least one table loaded

void release_locked() {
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
  // Availability bits, two per size from three men up: some tables, all tables.
  const unsigned available = tables_ready ? tb_availability() : 0;
  most_men = 0;
  for (int men = 3; men <= 5; ++men) {
    if ((available >> (2 * (men - 3)) & 3) != 0) most_men = men;
  }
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

  unsigned info = tb_UNKNOWN;
  unsigned plies = 0;
  {
    std::lock_guard<std::mutex> hold(gaviota_lock);
    // Asking about an ending larger than every table costs as much as a real probe.
    if (!tables_ready || pos.count + 2 > most_men) return false;
    const unsigned to_move = pos.side == 0 ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE;
    if (!tb_probe_hard(to_move, tb_NOSQUARE, tb_NOCASTLE, squares[0], squares[1], pieces[0], pieces[1], &info,
                       &plies))
      return false;
  }
  if (info == tb_DRAW) {
    score = 0;
    return true;
  }
  if (info != tb_WMATE && info != tb_BMATE) return false;
  const int distance =
      plies > static_cast<unsigned>(gaviota_longest_mate) ? gaviota_longest_mate : static_cast<int>(plies);
  const int win = gaviota_win_score - distance;
  score = (info == tb_WMATE) == (pos.side == 0) ? win : -win;
  return true;
}
