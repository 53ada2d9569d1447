// SPDX-License-Identifier: GPL-3.0-or-later
// The records of a search: everything one search thread owns (its position copy,
// clock and counters, stop flags and abort point, root moves, principal variations,
// killers and history, evaluation caches, quiescence check floor), and the report
// rows the threads share.
#pragma once

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <mutex>

#include "board/movegen.h"
#include "board/position.h"
#include "core/search_threads.h"
#include "core/values.h"
#include "eval/eval_tables.h"

constexpr int max_multipv_lines = 10;
constexpr int killer_heights = 256;

// pv = m followed by the child's variation (ended by 0).
inline void pv_join(uint16_t* pv, uint16_t m, const uint16_t* child) {
  pv[0] = m;
  for (int i = 0; (pv[i + 1] = child[i]) != 0; ++i) {
  }
}
constexpr int history_entries = 768;  // piece kind * 64 + destination square index
constexpr int report_text_capacity = 513;

// The search clock of a thread, started by search_timer_start.
struct search_timer {
  double real_start;  // seconds
  double cpu_start;   // seconds
  double real_accumulated;
  double cpu_accumulated;
  bool running;
};

struct search_progress {
  search_timer timer;
  int seldepth;         // greatest height reached
  int iteration_depth;  // depth of the iteration in progress
  int multipv_index;    // 0-based line being searched
  int64_t nodes;
  // The node count as the other threads may read it while this one searches: stored
  // at every periodic check and when the driver returns.
  std::atomic<int64_t> nodes_shared;
  double elapsed;  // seconds, from search_figures_update
  double speed;    // nodes per second
  double load;     // processor load 0..1
};

// Nodes between two periodic checks: the main thread's (clock, input, limits) and
// a helper thread's (its stop request only, a relaxed load).
constexpr int main_poll_interval = 10000;
constexpr int helper_poll_interval = 256;

// The flags of a thread that another thread writes or reads while it searches: the
// main thread raises a helper's stop request and reads its finished flag and depth.
// They have a cache line of their own, so that those accesses never take away the line
// of the countdown the thread itself moves at every node.
struct alignas(64) thread_shared_flags {
  std::atomic<bool> stop_request;    // "stop", or raised by the main thread for a helper
  std::atomic<bool> finished;        // a helper has left its driver
  std::atomic<int> completed_depth;  // a helper's deepest finished iteration of this search
};

// Stop machinery of one thread. The abort point is the driver's setjmp context; the
// periodic check longjmps to it from any depth of the search. Every frame between
// the driver and the poll (root search, main search, verification, quiescence) holds
// trivially destructible locals only, so skipping them is well defined.
struct thread_control {
  std::jmp_buf abort_point;
  bool may_stop;               // a first result exists
  int poll_countdown;          // nodes to the next periodic check
  int poll_interval;           // main_poll_interval or helper_poll_interval
  double last_progress_time;   // seconds, of the last "info time" line
  thread_shared_flags shared;  // written or read by other threads
};

struct root_state {
  int depth;       // iteration depth of the root search
  int move;        // root move being searched
  int move_index;  // its index in the root list
  int move_count;
  int last_value;  // value of line 0 after the previous pass
  bool value_dropped;
  bool value_dropped_before;
  bool best_changed;
  bool easy_move;
  bool stop_soon;
};

struct root_move_list {
  move_list list;
  root_state state;
};

struct root_line {
  uint16_t move;
  int value;
  int bound;  // 1 upper, 2 lower, 3 exact
  int depth;
  uint16_t pv[pv_capacity];  // ended by 0; the first move is the root move
};

struct report_row {
  int mate;  // 0, or the mate distance in moves (negative when mated)
  int depth;
  int seldepth;
  int value;     // centipawns
  double time;   // milliseconds
  int64_t nodes;
  char text[report_text_capacity];  // principal variation in coordinate notation
  uint16_t move;                    // the line's root move; 0 in a row never filled
};

struct thread_context {
  int number;    // 0 for the main thread, which alone reads input, reports and applies limits
  position pos;  // the thread's own copy of the root position
  search_progress progress;
  thread_control control;
  root_move_list root;
  root_line lines[max_multipv_lines];
  // Move ordering (quiet moves only): killers by height, history by piece kind and
  // destination.
  uint16_t killers[killer_heights][2];
  uint16_t history_score[history_entries];  // stays below 16384
  uint16_t history_hits[history_entries];
  uint16_t history_tries[history_entries];
  // Lowest quiescence depth that still generates quiet checks, moved by this thread's
  // horizon nodes: every thread reads the floor its own last horizon set.
  int check_floor;
  bool defers_busy;  // marks its positions and defers others' (busy_nodes.h)
  eval_tables eval;  // material, pawn and evaluation caches
  // The rows this thread's own search would show (report.cpp): the row of each line as
  // last recorded, and the rows of the last iteration it finished, best first, which
  // stand in for the lines not yet searched again.
  report_row line_rows[max_multipv_lines];
  report_row finished_rows[max_multipv_lines];
};

// One record per search thread, by thread number (0 = main thread); the first
// search_thread_count entries exist, the others are null.
extern thread_context* thread_contexts[max_search_threads];
// The lines shown to the GUI, written only under report_lock.
extern report_row report_rows[max_multipv_lines];
extern std::mutex report_lock;  // a std::mutex: ready without a creation step
// The legal root moves built by search_start; every search thread copies them.
extern move_list root_moves;
// The position being searched: a copy of the game position made by search_start,
// which every search thread copies at the start of each root pass.
extern position root_position;

// Resets the limits of the next "go" (multipv and exit_requested stay) and every
// thread's control flags, counters, root state and first line.
void search_progress_reset();

// Makes the record of thread `number` if it does not exist yet (value-initialised, with
// empty caches) and returns it. The calling thread makes it, so that its pages are
// first touched there: each helper makes its own when it starts, the main thread its
// own. A record, once made, is kept for the life of the process. Only while no search
// runs.
thread_context& thread_record_make(int number);

// Makes the records of threads 0..count-1 that do not exist yet, all on the calling
// thread, and sets search_thread_count: for searches run on threads other than the
// engine's helpers (tests).
void thread_records_make(int count);

// Bytes of one thread's record with its caches.
constexpr std::size_t thread_record_bytes = sizeof(thread_context) + eval_tables_entry_bytes;

// The nodes of all threads: the caller's own count, exact, and the others' last stored.
int64_t search_nodes_total(const thread_context& caller);

// The deepest iteration any helper thread has finished in this search, 0 before one has.
int helpers_completed_depth();
