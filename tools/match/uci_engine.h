// SPDX-License-Identifier: GPL-3.0-or-later
// One engine process of a game, driven over UCI: start-up handshake, one move
// request at a time with a deadline, and shut-down. It tells a crashed engine
// (the process ended or closed its output) from a hung one (no answer in time).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "support/child_process.h"
#include "match/match_config.h"

enum class engine_fault { none, crashed, hung };

struct engine_reply {
  engine_fault fault = engine_fault::none;
  std::string line;    // the "bestmove" line when no fault
  bool unrequested = false;  // `line` was waiting before the request: a second answer to an earlier one
  int64_t elapsed_ms = 0;  // wall time from sending "go" to reading the reply
  std::string last_score_info;  // the last "info" line with a score before the reply
  std::string detail;  // what went wrong, for the report
};

class uci_engine {
 public:
  // `label` prefixes the echoed traffic when `verbose` is set.
  uci_engine(const engine_setup& setup, std::string label, bool verbose);
  ~uci_engine();
  uci_engine(const uci_engine&) = delete;
  uci_engine& operator=(const uci_engine&) = delete;

  // Starts the program; "uci" up to "uciok", the options, then "isready" up to "readyok".
  engine_reply start(int64_t timeout_ms);
  // "ucinewgame" followed by "isready" up to "readyok".
  engine_reply new_game(int64_t timeout_ms);
  // Sends the position and go lines and waits up to timeout_ms for "bestmove".
  // A hung engine is killed.
  engine_reply request_move(const std::string& position_line, const std::string& go_line,
                            int64_t timeout_ms);
  // Asks the engine to quit and ends it by force when it does not.
  void shut_down();

  // For exchanges besides the move requests (odd lines a GUI may send): one line to
  // the engine, the next line from it (nothing on time-out or end of output), and the
  // fault that explains why nothing came.
  bool send_line(const std::string& line) { return send(line); }
  std::optional<std::string> next_line(int64_t timeout_ms);
  engine_reply silence(const char* waiting_for, bool time_up) { return no_answer(waiting_for, time_up); }

 private:
  bool send(const std::string& line);
  // Reads until a line starts with `prefix` or the time is up.
  engine_reply await(const std::string& prefix, int64_t timeout_ms, const char* waiting_for);
  // Describes why no answer came: crashed (with its exit status) or hung.
  engine_reply no_answer(const char* waiting_for, bool time_up);

  engine_setup setup_;
  std::string label_;
  bool verbose_;
  std::unique_ptr<child_process> process_;
};

// Milliseconds of a monotonic clock.
int64_t monotonic_ms();
