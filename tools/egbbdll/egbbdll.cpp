// Kelm's endgame bitbase library: the shared object "egbbdll.so" that the engine
// loads at run time. It answers positions of up to five men from the Gaviota
// endgame tablebases found in one directory (and its immediate subdirectories).
//
// Exports (C linkage, the only visible symbols):
//   load_egbb_5men(directory, cache bytes, options)   prepares the tables
//   probe_egbb_5men(side, wk, bk, p1, s1, p2, s2, p3, s3)   scores a position
//
// Squares are 0..63 (a1 = 0, h8 = 63). Piece codes: white queen 2, rook 3,
// bishop 4, knight 5, pawn 6; black queen 8, rook 9, bishop 10, knight 11,
// pawn 12; 0 marks an empty slot. The answer is for the side to move: 0 for a
// draw, a known-result score for a win (larger for a shorter mate), its
// negation for a loss, and 99999 when no table covers the position.

#include <gtb-probe.h>

#include <cstring>
#include <mutex>
#include <string>

#include "table_directory.h"

#define EGBB_EXPORT extern "C" __attribute__((visibility("default")))

EGBB_EXPORT int load_egbb_5men(const char* directory, int cache_size, int load_options);
EGBB_EXPORT int probe_egbb_5men(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                                int square2, int piece3, int square3);

namespace {

constexpr int no_answer = 99999;
// Win scores sit in the engine's known-result band (3001..29743) and shrink by
// one per ply of distance to mate, so a quicker mate is preferred.
constexpr int win_score = 29000;
constexpr int longest_mate_plies = 1000;
constexpr int smallest_cache = 1 << 20;
// Fraction (in 1/128) of the cache given to win/draw/loss data; we probe distances.
constexpr int wdl_cache_fraction = 32;

// Gaviota's probe keeps global state and is not documented as reentrant, and the
// two search threads of kelm_dual probe at once: one lock serialises everything.
std::mutex table_lock;
const char** table_paths = nullptr;
bool tables_ready = false;

void release_tables() {
  if (tables_ready) {
    tbcache_done();
    tb_done();
    tables_ready = false;
  }
  if (table_paths != nullptr) table_paths = tbpaths_done(table_paths);
}

// Gaviota's piece type for a piece code (white 2..6, black 8..12), tb_NOPIECE for any other value.
unsigned char table_piece(int code, bool* white) {
  static constexpr unsigned char by_offset[5] = {tb_QUEEN, tb_ROOK, tb_BISHOP, tb_KNIGHT, tb_PAWN};
  *white = code <= 6;
  const int offset = *white ? code - 2 : code - 8;
  return offset >= 0 && offset < 5 ? by_offset[offset] : static_cast<unsigned char>(tb_NOPIECE);
}

bool on_board(int square) { return square >= 0 && square < 64; }

// Releases the tables when the engine unloads the library (it reloads on every
// change of the bitbase options).
struct unload_guard {
  ~unload_guard() {
    std::lock_guard<std::mutex> hold(table_lock);
    release_tables();
  }
} unload_guard_instance;

}  // namespace

// Returns 1 when at least one table was found, 0 otherwise. The third argument
// (the engine passes 1) is accepted and not used.
EGBB_EXPORT int load_egbb_5men(const char* directory, int cache_size, int load_options) {
  (void)load_options;
  std::lock_guard<std::mutex> hold(table_lock);
  release_tables();
  if (directory == nullptr || std::strlen(directory) == 0 || std::strlen(directory) >= tb_MAXPATHLEN - 32)
    return 0;

  // The probing library trusts its files: a broken one refuses the whole directory.
  const table_directory_scan scan = table_directory_read(directory);
  if (scan.table_count == 0 || !scan.sound) return 0;

  table_paths = tbpaths_init();
  for (const std::string& path : scan.directories) {
    if (table_paths != nullptr && path.size() < tb_MAXPATHLEN - 32) table_paths = tbpaths_add(table_paths, path.c_str());
  }
  if (table_paths == nullptr) return 0;

  tb_init(0, scan.scheme, table_paths);
  const std::size_t cache_bytes = cache_size < smallest_cache ? smallest_cache : static_cast<std::size_t>(cache_size);
  tbcache_init(cache_bytes, wdl_cache_fraction);
  tables_ready = tb_is_initialized() != 0;
  return tables_ready && tb_availability() != 0 ? 1 : 0;
}

EGBB_EXPORT int probe_egbb_5men(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                                int square2, int piece3, int square3) {
  if ((side != 0 && side != 1) || !on_board(white_king) || !on_board(black_king) || white_king == black_king)
    return no_answer;

  // Gaviota lists each side's men king first, ended by tb_NOSQUARE / tb_NOPIECE.
  unsigned white_squares[5] = {static_cast<unsigned>(white_king), tb_NOSQUARE, tb_NOSQUARE, tb_NOSQUARE,
                               tb_NOSQUARE};
  unsigned black_squares[5] = {static_cast<unsigned>(black_king), tb_NOSQUARE, tb_NOSQUARE, tb_NOSQUARE,
                               tb_NOSQUARE};
  unsigned char white_pieces[5] = {tb_KING, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE};
  unsigned char black_pieces[5] = {tb_KING, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE};
  int white_count = 1;
  int black_count = 1;
  bool occupied[64] = {};
  occupied[white_king] = occupied[black_king] = true;

  const int codes[3] = {piece1, piece2, piece3};
  const int squares[3] = {square1, square2, square3};
  for (int slot = 0; slot < 3; ++slot) {
    if (codes[slot] == 0) continue;
    bool white = false;
    const unsigned char piece = table_piece(codes[slot], &white);
    const int square = squares[slot];
    if (piece == tb_NOPIECE || !on_board(square) || occupied[square]) return no_answer;
    if (piece == tb_PAWN && (square < 8 || square >= 56)) return no_answer;
    occupied[square] = true;
    if (white) {
      white_squares[white_count] = static_cast<unsigned>(square);
      white_pieces[white_count++] = piece;
    } else {
      black_squares[black_count] = static_cast<unsigned>(square);
      black_pieces[black_count++] = piece;
    }
  }

  unsigned info = tb_UNKNOWN;
  unsigned plies = 0;
  {
    std::lock_guard<std::mutex> hold(table_lock);
    if (!tables_ready) return no_answer;
    const unsigned to_move = side == 0 ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE;
    if (!tb_probe_hard(to_move, tb_NOSQUARE, tb_NOCASTLE, white_squares, black_squares, white_pieces,
                       black_pieces, &info, &plies))
      return no_answer;
  }
  if (info == tb_DRAW) return 0;
  if (info != tb_WMATE && info != tb_BMATE) return no_answer;
  const int distance = plies > static_cast<unsigned>(longest_mate_plies) ? longest_mate_plies : static_cast<int>(plies);
  const int score = win_score - distance;
  const bool white_wins = info == tb_WMATE;
  return white_wins == (side == 0) ? score : -score;
}
