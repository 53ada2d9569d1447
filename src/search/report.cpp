// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/report.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "board/geometry.h"
#include "core/output.h"
#include "core/search_threads.h"
#include "core/values.h"
#include "search/search_limits.h"
#include "search/search_timer.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "search/wdl_model.h"

namespace {

// Row recorded by the pass of a secondary line (multipv index above 0), so that a
// better line found later in the same pass replaces it instead of pushing out a
// line of an earlier pass. -1 before the first record of the pass.
struct secondary_pass {
  int depth = 0;
  int index = 0;
  int row = -1;
};
secondary_pass current_pass;

// The variation as coordinate moves separated by blanks, cut to the row's capacity.
void pv_text(const uint16_t* pv, char* text, std::size_t capacity) {
  std::size_t length = 0;
  text[0] = '\0';
  for (int i = 0; i < pv_capacity && pv[i] != move_none; ++i) {
    char word[8];
    move_to_text(pv[i], word, sizeof word);
    const std::size_t word_length = std::strlen(word);
    const std::size_t needed = word_length + (length > 0 ? 1 : 0);
    if (length + needed + 1 > capacity) break;
    if (length > 0) text[length++] = ' ';
    std::memcpy(text + length, word, word_length + 1);
    length += word_length;
  }
}

int mate_distance(int value) {
  if (value > value_mate_threshold) return (value_mate + 1 - value) / 2;
  if (value < -value_mate_threshold) return -((value + value_mate) / 2);
  return 0;
}

void row_remove(int row, int last) {
  for (int j = row; j < last; ++j) report_rows[j] = report_rows[j + 1];
}

// Where line L of multipv index k goes among rows 0..k: before the first row of a
// smaller value, rows below moving down, or at row k.
int row_insert(int k, int value) {
  int row = k;
  for (int j = 0; j < k; ++j) {
    if (report_rows[j].value < value) {
      row = j;
      break;
    }
  }
  for (int j = k; j > row; --j) report_rows[j] = report_rows[j - 1];
  return row;
}

void row_print(int j, int bound) {
  const report_row& row = report_rows[j];
  if (row.text[0] == '\0') return;  // never filled in this search
  const char* bound_text;
  switch (bound) {
    case bound_exact: bound_text = ""; break;
    case bound_lower: bound_text = " lowerbound"; break;
    case bound_upper: bound_text = " upperbound"; break;
    default: return;
  }
  const bool mate = row.mate != 0;
  // "UCI_ShowWDL": the expected results follow the score, for the root's material.
  char wdl_text[32] = "";
  if (current_limits.show_wdl) {
    const wdl_shares shares = wdl_from_value(row.value, wdl_material(root_position));
    std::snprintf(wdl_text, sizeof wdl_text, " wdl %d %d %d", shares.win, shares.draw, shares.loss);
  }
  protocol_print_line("info multipv %d depth %d seldepth %d score %s %d%s%s time %.0f nodes %" PRId64 " pv %s", j + 1,
                      row.depth, row.seldepth, mate ? "mate" : "cp", mate ? row.mate : row.value, bound_text, wdl_text,
                      row.time, row.nodes, row.text);
}

}  // namespace

void report_rows_clear() {
  for (report_row& row : report_rows) row = report_row{};
  current_pass = secondary_pass{};
}

void report_line(thread_context& context) {
  search_figures_update(context);
  std::lock_guard<std::mutex> guard(report_lock);
  const search_progress& progress = context.progress;
  const int k = progress.multipv_index;
  const root_line& line = context.lines[k];

  bool accepted;
  if (k == 0) {
    accepted = line.depth > report_rows[0].depth ||
               (line.depth == report_rows[0].depth && line.value > report_rows[0].value);
  } else {
    // Secondary lines of the iteration whose first line is shown.
    accepted = line.depth >= report_rows[0].depth;
  }

  if (accepted) {
    int row = 0;
    if (k > 0) {
      if (current_pass.row >= 0 && current_pass.depth == line.depth && current_pass.index == k)
        row_remove(current_pass.row, k);
      row = row_insert(k, line.value);
      current_pass = {line.depth, k, row};
    }
    report_row& target = report_rows[row];
    target.mate = mate_distance(line.value);
    target.depth = line.depth;
    target.seldepth = progress.seldepth;
    target.value = line.value;
    target.time = progress.elapsed * 1000.0;
    target.nodes = search_nodes_total(context);
    pv_text(line.pv, target.text, sizeof target.text);

    // Lines searched beyond the GUI's count (a strength level's choice) are not shown.
    const int last = current_limits.multipv;
    if (k <= last && (line.depth >= 2 || k == last))
      for (int j = 0; j <= last; ++j) row_print(j, line.bound);
  }

  // A line well below the previous pass's value: the search should not stop early.
  if (context.number == 0 && line.depth >= 2) {
    root_state& state = context.root.state;
    if (state.last_value - 50 >= line.value) {
      state.value_dropped = true;
      state.easy_move = false;
      state.stop_soon = false;
    } else {
      state.value_dropped = false;
    }
  }
}

void report_currmove(thread_context& context) {
  if (context.number != 0) return;
  search_figures_update(context);
  if (context.progress.elapsed < 1.0) return;
  char text[8];
  move_to_text(static_cast<move>(context.root.state.move), text, sizeof text);
  protocol_print_line("info currmove %s currmovenumber %d", text, context.root.state.move_index + 1);
}

void report_best_move() {
  int chosen = 0;
  int64_t nodes = 0;
  double speed = 0.0;
  for (int t = 0; t < search_thread_count; ++t) {
    const root_line& line = thread_contexts[t]->lines[0];
    const root_line& best = thread_contexts[chosen]->lines[0];
    // A helper thread stopped before its first line has no move of this search (its
    // line's depth may still be the last search's).
    const bool has_move = line.move != move_none;
    if (has_move && (line.depth > best.depth || (line.depth == best.depth && line.value > best.value))) chosen = t;
    nodes += thread_contexts[t]->progress.nodes;
    speed += thread_contexts[t]->progress.speed;
  }
  const search_progress& main_progress = thread_contexts[0]->progress;
  protocol_print_line("info time %.0f nodes %" PRId64 " nps %.0f cpuload %.0f", main_progress.elapsed * 1000.0, nodes,
                      speed, main_progress.load * 1000.0);
  protocol_print_line("info hashfull %.0f", tt_fullness());

  const root_line& line = thread_contexts[chosen]->lines[0];
  if (line.move == move_none) {
    // Mate or stalemate on the board: no move to play, and none to ponder on.
    protocol_print_line("bestmove (none)");
    return;
  }
  char best_text[8];
  move_to_text(line.move, best_text, sizeof best_text);
  const move ponder = line.pv[1];
  if (line.pv[0] == line.move && line.move != move_none && ponder != move_none && ponder != move_null) {
    char ponder_text[8];
    move_to_text(ponder, ponder_text, sizeof ponder_text);
    protocol_print_line("bestmove %s ponder %s", best_text, ponder_text);
  } else {
    protocol_print_line("bestmove %s", best_text);
  }
}
