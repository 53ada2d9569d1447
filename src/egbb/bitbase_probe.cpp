// SPDX-License-Identifier: GPL-3.0-or-later
// Probing the bitbase library: the nine-integer argument list built from a position's men lists.

#include <condition_variable>
#include <mutex>

#include "board/geometry.h"
#include "board/position.h"
#include "egbb/bitbase_library.h"
#include "egbb/bitbases.h"

namespace {

// One search thread in the library at a time, and the main thread first. The library
// answers one probe after the other behind its own lock, and a distance probe holds it
// for up to a few milliseconds: with every thread queued there, the main thread could
// wait behind the helpers, which probe far more often, for tens of milliseconds with
// its clock running. At this gate the main thread goes before every waiting helper, so
// it waits at most for the one probe under way.
struct probe_gate {
  std::mutex lock;
  std::condition_variable turn;
  bool busy = false;         // under lock: a thread is in the library
  bool main_waiting = false;  // under lock: the main thread waits for its turn
};
probe_gate gate;

// Holds the gate for one probe.
class gate_pass {
 public:
  explicit gate_pass(bool main_thread) {
    std::unique_lock<std::mutex> guard(gate.lock);
    if (main_thread) {
      gate.main_waiting = true;
      gate.turn.wait(guard, [] { return !gate.busy; });
      gate.main_waiting = false;
    } else {
      gate.turn.wait(guard, [] { return !gate.busy && !gate.main_waiting; });
    }
    gate.busy = true;
  }
  ~gate_pass() {
    {
      const std::lock_guard<std::mutex> guard(gate.lock);
      gate.busy = false;
    }
    gate.turn.notify_all();
  }
  gate_pass(const gate_pass&) = delete;
  gate_pass& operator=(const gate_pass&) = delete;
};

// The library's code for one man: white queen 2 .. white pawn 6, black queen 8 .. black pawn 12.
int32_t bitbase_piece_code(int kind) { return (kind & 1) == 0 ? 6 - kind / 2 : 12 - kind / 2; }

bool probe_library(const position& pos, int32_t& score) {
  const bitbase_probe_function probe = bitbase_probe_entry.load(std::memory_order_relaxed);
  if (probe == nullptr) return false;
  // The arguments cannot carry an en-passant square: right after a double step the
  // capture may be the only saving move, so such a position is searched instead.
  if (pos.en_passant != 0) return false;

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

}  // namespace

bool bitbases_probe(const position& pos, int32_t& score, bool main_thread) {
  score = bitbase_no_answer;
  const gate_pass pass(main_thread);
  return probe_library(pos, score);
}
