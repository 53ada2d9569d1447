// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell tells a search: the limits of one "go" and the search switches
// converted from the options at the start of every search. The shell writes them;
// the search threads read them.
#pragma once

#include <atomic>
#include <cstdint>

// Limits of one "go"; one process-wide instance, filled by parse_go (current_limits).
struct search_limits {
  bool infinite;          // "infinite" or "ponder" and no "ponderhit" yet: limits do not end the search
  bool depth_is_limited;  // a depth limit applies
  int depth_limit;        // plies: no iteration deeper than this is completed
  int multipv;            // number of principal variations minus one (0 = one line)
  bool show_wdl;          // "UCI_ShowWDL": the lines carry the expected wins, draws and losses
  std::atomic<bool> exit_requested;  // set by "quit", which then ends the process
  bool time_is_limited;   // a time budget applies
  double time_target;     // seconds: the normal budget for this move
  double time_ceiling;    // seconds: the hard budget, ends the search at the next poll
  bool nodes_are_limited;  // "go nodes": a node budget applies
  int64_t node_limit;      // the search ends at the first poll past this many nodes
};

// Switches and margins of the main and quiescence searches, converted from the options.
struct search_settings {
  bool use_null;
  bool null_fail_high_only;
  int null_reduction;
  bool use_verification;
  bool verify_endgame_only;
  int verify_reduction;
  bool use_history_pruning;
  int history_threshold;  // fraction in units of 1/16384
  bool use_futility;
  int futility_margin;
  int ext_futility_margin;
  bool use_delta;
  int delta_margin;
  int check_plies;
};

// The limits of the current (or last) "go"; read by the search threads.
extern search_limits current_limits;
// The search switches of the current search, shared by all search threads.
extern search_settings current_settings;
