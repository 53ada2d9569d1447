// SPDX-License-Identifier: GPL-3.0-or-later
#include "syzygy_tables.h"

#include <mutex>

#include "distance_cache.h"
#include "table_scores.h"

#ifdef KELM_HAVE_FATHOM
#include <dlfcn.h>
#include <fcntl.h>
#include <tbprobe.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Gaviota's probing library, linked into this one, also defines a "tb_init": the
// Syzygy one is taken by name from the probing library's own shared object.
using init_function = bool (*)(const char* path);

init_function syzygy_init_function() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&tb_probe_wdl_impl), &info) == 0 || info.dli_fname == nullptr) return nullptr;
  // Kept loaded (and never closed) so that its tables survive this library's unloading
  // and are released by the next start.
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return nullptr;
  return reinterpret_cast<init_function>(dlsym(handle, "tb_init"));
}

// The probing library keeps global state, and its distance probe is not reentrant:
// one lock serialises every call, as the engine's search threads probe at once.
std::mutex syzygy_lock;
bool tables_ready = false;
bool with_distances = true;
distance_cache cache;

// The probing library's own release is not safe to follow by a new start (it crashes
// there), and a new start releases the tables of the last one: so tables are only
// ever dropped by starting again, and the probing library stays loaded for good.
void release_locked() { tables_ready = false; }

// Starts the probing library on `path`. Releasing the last start's tables it prints a
// stream of meaningless "munmap" lines to standard error: those are sent to /dev/null.
bool start_quietly(init_function init, const char* path) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const bool quiet = saved >= 0 && sink >= 0 && dup2(sink, STDERR_FILENO) >= 0;
  if (sink >= 0) close(sink);
  const bool started = init(path);
  if (quiet) dup2(saved, STDERR_FILENO);
  if (saved >= 0) close(saved);
  return started;
}

struct bitboards {
  uint64_t white = 0, black = 0, kings = 0, queens = 0, rooks = 0, bishops = 0, knights = 0, pawns = 0;
};

bitboards bitboards_of(const probe_position& pos) {
  bitboards b;
  b.white = uint64_t{1} << pos.king[0];
  b.black = uint64_t{1} << pos.king[1];
  b.kings = b.white | b.black;
  uint64_t* by_kind[5] = {&b.queens, &b.rooks, &b.bishops, &b.knights, &b.pawns};
  for (int i = 0; i < pos.count; ++i) {
    const uint64_t man = uint64_t{1} << pos.square[i];
    *by_kind[pos.kind[i]] |= man;
    (pos.colour[i] == 0 ? b.white : b.black) |= man;
  }
  return b;
}

// The distance to zeroing of a won or lost position from the .rtbz file, or -1 when
// there is none or its answer does not match the win/draw/loss one.
int zeroing_distance(const bitboards& b, bool white_to_move, unsigned wdl) {
  const unsigned result = tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns,
                                        0, 0, 0, white_to_move, nullptr);
  if (result == TB_RESULT_FAILED) return -1;
  // A mated side to move: the root probe reports it apart, with distance 0.
  if (result == TB_RESULT_CHECKMATE) return wdl == TB_LOSS ? 0 : -1;
  if (TB_GET_WDL(result) != wdl) return -1;
  return static_cast<int>(TB_GET_DTZ(result));
}

}  // namespace

void syzygy_release() {
  std::lock_guard<std::mutex> hold(syzygy_lock);
  release_locked();
}

bool syzygy_load(const std::vector<std::string>& directories, std::size_t cache_bytes, bool distances,
                 bool& cache_short) {
  std::lock_guard<std::mutex> hold(syzygy_lock);
  release_locked();
  with_distances = distances;
  cache_short = distance_cache_reset(cache, cache_bytes) < cache_bytes / 2;
  // The probing library takes one text of directories separated by ':'.
  std::string path;
  for (const std::string& directory : directories) {
    if (directory.find(':') != std::string::npos) continue;
    if (!path.empty()) path += ':';
    path += directory;
  }
  static const init_function init = syzygy_init_function();
  if (path.empty() || init == nullptr || !start_quietly(init, path.c_str())) return false;
  tables_ready = true;
  if (TB_LARGEST == 0) release_locked();
  return tables_ready;
}

bool syzygy_probe(const probe_position& pos, int& score) {
  const bitboards b = bitboards_of(pos);
  const bool white_to_move = pos.side == 0;
  std::lock_guard<std::mutex> hold(syzygy_lock);
  if (!tables_ready || static_cast<unsigned>(pos.count + 2) > TB_LARGEST) return false;
  const unsigned wdl =
      tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, 0, 0, 0, white_to_move);
  switch (wdl) {
    case TB_DRAW: score = 0; return true;
    case TB_CURSED_WIN: score = syzygy_cursed_win_score; return true;
    case TB_BLESSED_LOSS: score = -syzygy_cursed_win_score; return true;
    case TB_WIN:
    case TB_LOSS: {
      const uint64_t key = distance_cache_key(pos);
      if (distance_cache_find(cache, key, score)) return true;
      int distance = with_distances ? zeroing_distance(b, white_to_move, wdl) : -1;
      if (distance < 0 || distance > syzygy_longest_zeroing) distance = syzygy_longest_zeroing;
      const int win = syzygy_win_score - distance;
      score = wdl == TB_WIN ? win : -win;
      if (with_distances) distance_cache_store(cache, key, score);
      return true;
    }
    default: return false;
  }
}

void syzygy_touch(const probe_position& pos, bool distance) {
  const bitboards b = bitboards_of(pos);
  std::lock_guard<std::mutex> hold(syzygy_lock);
  if (!tables_ready) return;
  if (distance) {
    tb_probe_root(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, 0, 0, 0, pos.side == 0,
                  nullptr);
  } else {
    tb_probe_wdl(b.white, b.black, b.kings, b.queens, b.rooks, b.bishops, b.knights, b.pawns, 0, 0, 0, pos.side == 0);
  }
}

#else

void syzygy_touch(const probe_position&, bool) {}
void syzygy_release() {}
bool syzygy_load(const std::vector<std::string>&, std::size_t, bool, bool& cache_short) {
  cache_short = false;
  return false;
}
bool syzygy_probe(const probe_position&, int&) { return false; }

#endif
