// Binding to the endgame bitbase library: dlopen by directory plus file name, the two
// exports, and the nine-integer probe built from a position's men lists.

#include "egbb/bitbases.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "board/geometry.h"
#include "board/position.h"

namespace {

using load_function = int (*)(const char* directory, int cache_bytes, int options);
using probe_function = int (*)(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                               int square2, int piece3, int square3);

void* library_handle = nullptr;
// Read by both search threads while the main thread may only change it between searches.
std::atomic<probe_function> probe_entry{nullptr};

void library_unload() {
  probe_entry.store(nullptr, std::memory_order_relaxed);
  if (library_handle != nullptr) {
    dlclose(library_handle);
    library_handle = nullptr;
  }
}

// The library's code for one man: white queen 2 .. white pawn 6, black queen 8 .. black pawn 12.
int32_t bitbase_piece_code(int kind) { return (kind & 1) == 0 ? 6 - kind / 2 : 12 - kind / 2; }

}  // namespace

std::atomic<bool> bitbases_available{false};

bool bitbases_load(const char* directory, int32_t cache_bytes) {
  library_unload();

  // A path without a separator would send dlopen through the system's library search
  // instead of the named directory: anchor it to the working directory.
  const bool needs_anchor = std::strchr(directory, '/') == nullptr;
  const std::size_t length = std::strlen(directory) + (needs_anchor ? 2 : 0) + sizeof bitbase_library_name;
  if (length > static_cast<std::size_t>(bitbase_path_size)) return false;
  char path[bitbase_path_size];
  std::snprintf(path, sizeof path, "%s%s%s", needs_anchor ? "./" : "", directory, bitbase_library_name);

  library_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library_handle == nullptr) return false;
  const auto load = reinterpret_cast<load_function>(dlsym(library_handle, "load_egbb_5men"));
  const auto probe = reinterpret_cast<probe_function>(dlsym(library_handle, "probe_egbb_5men"));
  if (load == nullptr || probe == nullptr) {
    library_unload();
    return false;
  }
  load(directory, cache_bytes, 1);
  probe_entry.store(probe, std::memory_order_relaxed);
  return true;
}

bool bitbases_probe(const position& pos, int32_t& score) {
  score = bitbase_no_answer;
  const probe_function probe = probe_entry.load(std::memory_order_relaxed);
  if (probe == nullptr) return false;

  // Three slots, filled with white's pieces (king excluded), white's pawns, black's
  // pieces and black's pawns, in list order.
  int32_t codes[3] = {0, 0, 0};
  int32_t squares[3] = {0, 0, 0};
  int used = 0;
  for (colour c = white; c <= black; ++c) {
    const int32_t* lists[2] = {pos.piece_list[c] + 1, pos.pawn_list[c]};
    const int32_t lengths[2] = {pos.piece_list_len[c] - 1, pos.pawn_list_len[c]};
    for (int l = 0; l < 2; ++l) {
      for (int i = 0; i < lengths[l]; ++i) {
        if (used == 3) return false;
        const square s = lists[l][i];
        codes[used] = bitbase_piece_code(kind_of_piece[pos.cells[s]]);
        squares[used] = index_of_square[s];
        ++used;
      }
    }
  }
  score = probe(pos.side, index_of_square[king_square(pos, white)], index_of_square[king_square(pos, black)],
                codes[0], squares[0], codes[1], squares[1], codes[2], squares[2]);
  return score != bitbase_no_answer;
}
