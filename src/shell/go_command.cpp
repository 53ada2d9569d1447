// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/go_command.h"

#include <algorithm>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "core/output.h"
#include "search/busy_nodes.h"
#include "search/driver.h"
#include "search/helper_threads.h"
#include "search/report.h"
#include "search/search_limits.h"
#include "search/search_timer.h"
#include "search/strength.h"
#include "search/thread_records.h"
#include "search/tt.h"
#include "shell/command_loop.h"
#include "shell/engine.h"
#include "shell/options.h"
#include "shell/perft_command.h"
#include "shell/position_command.h"
#include "shell/search_settings.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Copies the next blank-separated token of *cursor into `token` (cut at its size)
// and advances the cursor; false when the line has no more tokens.
bool next_token(const char** cursor, char* token, std::size_t size) {
  const char* text = *cursor;
  while (is_blank(*text)) ++text;
  if (*text == '\0') {
    *cursor = text;
    return false;
  }
  std::size_t length = 0;
  while (*text != '\0' && !is_blank(*text)) {
    if (length + 1 < size) token[length++] = *text;
    ++text;
  }
  token[length] = '\0';
  *cursor = text;
  return true;
}

// The words of a "go" line that are no move of a "searchmoves" list.
bool is_go_keyword(const char* token) {
  static constexpr const char* keywords[] = {"wtime", "btime", "winc", "binc", "movestogo",
                                             "movetime", "depth", "mate", "nodes", "infinite",
                                             "ponder", "searchmoves"};
  for (const char* keyword : keywords)
    if (std::strcmp(token, keyword) == 0) return true;
  return false;
}

// The argument that a keyword needs; the line ending here is fatal.
void argument_token(const char** cursor, char* token, std::size_t size) {
  if (!next_token(cursor, token, size)) fatal_error("parse_go(): missing argument\n");
}

}  // namespace

go_request go_request_parse(const char* line) {
  go_request request{{-1.0, -1.0}, {-1.0, -1.0}, -1.0, -1, -1, -1, false, false, {false, false}, false, -1, 0, {}, -1};
  const char* cursor = line;
  char token[64];
  if (!next_token(&cursor, token, sizeof token)) return request;  // "go" itself
  bool in_move_list = false;
  while (next_token(&cursor, token, sizeof token)) {
    char argument[64];
    if (in_move_list && !is_go_keyword(token)) {
      // Kept as text: whether it is a legal move is seen against the root's moves.
      if (request.searchmove_count < searchmoves_capacity && std::strlen(token) < searchmove_text_size)
        std::strcpy(request.searchmoves[request.searchmove_count++], token);
      continue;
    }
    in_move_list = false;
    if (std::strcmp(token, "searchmoves") == 0) {
      in_move_list = true;
    } else if (std::strcmp(token, "wtime") == 0 || std::strcmp(token, "btime") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.remaining[token[0] == 'b'] = text_to_int(argument) / 1000.0;
      request.clock_given[token[0] == 'b'] = true;
    } else if (std::strcmp(token, "winc") == 0 || std::strcmp(token, "binc") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.increment[token[0] == 'b'] = text_to_int(argument) / 1000.0;
    } else if (std::strcmp(token, "movestogo") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.movestogo = text_to_int(argument);
    } else if (std::strcmp(token, "movetime") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.movetime = text_to_int(argument) / 1000.0;
      request.movetime_given = true;
    } else if (std::strcmp(token, "depth") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.depth = text_to_int(argument);
    } else if (std::strcmp(token, "mate") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.mate = text_to_int(argument);
    } else if (std::strcmp(token, "nodes") == 0) {
      argument_token(&cursor, argument, sizeof argument);
      request.nodes = std::max<int64_t>(text_to_int64(argument), 0);
    } else if (std::strcmp(token, "infinite") == 0) {
      request.infinite = true;
    } else if (std::strcmp(token, "ponder") == 0) {
      request.ponder = true;
    } else if (std::strcmp(token, "perft") == 0) {
      request.perft_depth = next_token(&cursor, argument, sizeof argument) ? std::max(text_to_int(argument), 0) : 0;
    }
  }
  return request;
}

bool root_moves_restrict(move_list& moves, const go_request& request, const position& pos) {
  // Read as "position ... moves" reads them, so that a castle is found in either spelling.
  move listed[searchmoves_capacity];
  int listed_count = 0;
  for (int j = 0; j < request.searchmove_count; ++j) {
    move m = move_none;
    if (move_text_parse(pos, request.searchmoves[j], m) > 0) listed[listed_count++] = m;
  }
  int kept = 0;
  for (int i = 0; i < moves.count; ++i) {
    if (std::find(listed, listed + listed_count, moves.moves[i]) == listed + listed_count) continue;
    moves.moves[kept] = moves.moves[i];
    moves.scores[kept] = moves.scores[i];
    ++kept;
  }
  if (kept == 0 || kept == moves.count) return false;
  moves.count = kept;
  return true;
}

void go_limits_apply(const go_request& request, int side_to_move) {
  search_limits& lim = current_limits;

  int depth = request.depth;
  const int fixed_depth = option_read_spin("Search Depth");
  if (fixed_depth > 0) depth = fixed_depth;
  lim.depth_is_limited = false;
  lim.depth_limit = 0;
  if (depth >= 0) {
    lim.depth_is_limited = true;
    lim.depth_limit = depth;
  } else if (request.mate >= 0) {
    // Mate in n moves needs 2n - 1 plies; bounded so that a huge n cannot overflow.
    const int mate = request.mate < 1000 ? request.mate : 1000;
    lim.depth_is_limited = true;
    lim.depth_limit = 2 * mate - 1;
  }

  // Fixed-node matches: the search stops at the first check past the count.
  lim.nodes_are_limited = request.nodes >= 0;
  lim.node_limit = lim.nodes_are_limited ? request.nodes : 0;

  // A clock at or below zero has no time left, and so has a missing clock of the side
  // to move when the other side's came: the quickest search the budget allows, never
  // an endless one.
  double remaining = request.remaining[side_to_move];
  const bool clock_given = request.clock_given[0] || request.clock_given[1];
  if (clock_given && remaining < 0.0) remaining = 0.0;
  double increment = request.increment[side_to_move];
  const int moves = (request.movestogo < 1 || request.movestogo > 30) ? 30 : request.movestogo;
  if (increment < 0.0) increment = 0.0;

  double movetime = request.movetime;
  if (request.movetime_given && movetime < 0.0) movetime = 0.0;
  const int fixed_seconds = option_read_spin("Search Time");
  if (fixed_seconds > 0) movetime = fixed_seconds;

  lim.time_is_limited = false;
  lim.time_target = 0.0;
  lim.time_ceiling = 0.0;
  if (movetime >= 0.0) {
    // The ceiling comes first and ends the search at movetime.
    lim.time_target = 5.0 * movetime;
    lim.time_ceiling = movetime;
    lim.time_is_limited = true;
  } else if (remaining >= 0.0) {
    // Keep back what the GUI and the network cost each move ("Move Overhead", 1 s
    // unless set), so that the reply reaches the clock before it runs out.
    const double overhead = option_read_spin("Move Overhead") / 1000.0;
    double usable = remaining * 0.95 - overhead;
    if (usable < 0.0) usable = 0.0;
    const double total = usable + increment * (moves - 1);
    const double alloc = total / moves;
    const double factor = option_read_bool("Ponder") ? 1.25 : 1.0;
    double target = factor * alloc;
    if (target > usable) target = usable;
    double ceiling = total * 0.5;
    if (ceiling < target) ceiling = target;
    if (ceiling > usable) ceiling = usable;
    lim.time_target = target;
    lim.time_ceiling = ceiling;
    lim.time_is_limited = true;
  }

  lim.infinite = request.infinite || request.ponder;
}

void search_start(const go_request& request) {
  report_rows_clear();

  search_limits& lim = current_limits;
  // Ten lines at most: the search keeps ten line and report records per thread.
  lim.multipv = std::clamp(option_read_spin("MultiPV") - 1, 0, max_multipv_lines - 1);
  lim.show_wdl = option_read_bool("UCI_ShowWDL");
  thread_context& main_context = *thread_contexts[0];
  main_context.progress.multipv_index = 0;

  root_position = current_position;
  movegen_legal(root_moves, root_position);
  const int legal_count = root_moves.count;
  const bool restricted = root_moves_restrict(root_moves, request, root_position);

  // Analysis wants a search of every position, never a book move.
  if (option_read_bool("OwnBook") && !option_read_bool("UCI_AnalyseMode") && !lim.infinite) {
    const move book_move = book_move_choose(root_position);
    // A book move the GUI did not list is no answer to "searchmoves".
    const bool listed = !restricted || move_list_contains(root_moves, book_move);
    if (book_move != move_none && listed) {
      // The clock of this answer, not the one left running by the previous search.
      search_progress& progress = main_context.progress;
      progress.timer = search_timer{};
      search_timer_start(progress);
      root_line& line = main_context.lines[0];
      line.move = book_move;
      line.value = 1;
      line.bound = bound_exact;
      line.depth = 1;
      line.pv[0] = book_move;
      line.pv[1] = move_none;
      report_line(main_context);
      return;
    }
  }

  if (root_moves.count < lim.multipv + 1) lim.multipv = root_moves.count - 1;
  if (legal_count < 2) {
    // A forced or absent move needs no deep search; a move the GUI singled out
    // out of several is analysed in full.
    lim.depth_is_limited = true;
    lim.depth_limit = 4;
  }

  // Read once, before any helper thread runs, so that the threads only read them.
  search_settings_read();
  tt_new_search(tt_table);
  const strength_level level = option_read_bool("UCI_LimitStrength") ? strength_for_elo(option_read_spin("UCI_Elo"))
                                                                      : strength_level{};
  strength_search_begin(level, main_context, lim);
  // A strength level is one player's thinking: its budget is the main thread's alone.
  // A clock with no time left allows one quick pass of the main thread, which the
  // helpers could only delay, waking and stopping them taking longer than the pass.
  const bool no_time_left = lim.time_is_limited && lim.time_ceiling <= 0.0 && !lim.infinite;
  const bool helpers = !level.limited && !no_time_left;
  busy_nodes_begin(helpers ? search_thread_count : 1);
  if (helpers) helpers_start();
  search_thread_run(main_context);
  if (helpers) helpers_stop_and_wait();
  strength_search_end(main_context, strength_last_line(lim.multipv, root_moves.count) + 1);
}

void parse_go(const char* line) {
  const go_request request = go_request_parse(line);
  if (request.perft_depth >= 0) {
    perft_command_run(request.perft_depth);
    return;
  }
  search_progress_reset();
  go_limits_apply(request, current_position.side);

  search_running = true;
  bestmove_hold_requested = current_limits.infinite;
  bestmove_held = false;

  search_start(request);

  for (int t = 0; t < search_thread_count; ++t) search_figures_update(*thread_contexts[t]);

  search_running = false;
  bestmove_held = bestmove_hold_requested;
  if (!bestmove_hold_requested) report_best_move();
}

void search_stop_request_all() {
  for (int t = 0; t < search_thread_count; ++t)
    thread_contexts[t]->control.shared.stop_request.store(true, std::memory_order_relaxed);
}

void search_limits_end_infinite() { current_limits.infinite = false; }

void search_exit_request_set(bool requested) {
  current_limits.exit_requested.store(requested, std::memory_order_relaxed);
}
