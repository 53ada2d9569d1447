// SPDX-License-Identifier: GPL-3.0-or-later
#include "search_fixture.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "eval/eval_setup.h"
#include "search/history.h"
#include "search/search_limits.h"
#include "search/tt.h"
#include "shell/options.h"
#include "shell/search_settings.h"
#include "shell/startup.h"

namespace search_test {

// Puts the engine's global state into a known condition for tests that call the search directly,
// and gives them helpers for setting a position and turning moves into text and back. search_setup
// must come before set_position, because the first call makes the thread records that hold the
// position. Each set_position writes into the same object of thread 0, so a reference kept from an
// earlier call shows the newer position.
void search_setup() {
  static bool built = false;
  if (!built) {
    built = true;
    options_load_defaults();
    static_tables_build();
    evaluation_prepare();
    // Thread 1's record too, for the tests of a helper's lines; thread 0 searches alone.
    thread_records_make(2);
    search_thread_count = 1;
  }
  if (tt_table.entries == nullptr) tt_alloc_megabytes(tt_table, 4);
  options_load_defaults();
  search_settings_read();
  tt_clear(tt_table);
  tt_new_search(tt_table);
  search_progress_reset();
  thread_context& context = *thread_contexts[0];
  history_reset(context);
  // Computed from current_settings, so the settings have to be read from the restored defaults
  // before this line.
  context.check_floor = 1 - current_settings.check_plies;
  context.control.poll_countdown = INT_MAX;  // never reach the periodic check
  context.progress.iteration_depth = 8;
}

position& set_position(const char* fen) {
  position& pos = thread_contexts[0]->pos;
  board_from_fen(pos, fen);
  return pos;
}

std::string move_text(move m) {
  char text[8];
  move_to_text(m, text, sizeof text);
  return text;
}

move find_move(const position& pos, const char* text) {
  move_list list;
  movegen_legal(list, pos);
  for (int i = 0; i < list.count; ++i)
    if (move_text(list.moves[i]) == text) return list.moves[i];
  // ADD_FAILURE marks the test as failed but does not stop it, so the caller carries on with move
  // 0.
  ADD_FAILURE() << "no legal move " << text;
  return 0;
}

std::string legal_moves_text(const position& pos) {
  move_list list;
  movegen_legal(list, pos);
  std::vector<std::string> moves;
  for (int i = 0; i < list.count; ++i) moves.push_back(move_text(list.moves[i]));
  std::sort(moves.begin(), moves.end());
  std::string all;
  for (const std::string& m : moves) all += m + " ";
  return all;
}

}  // namespace search_test
