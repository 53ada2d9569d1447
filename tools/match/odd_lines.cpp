// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/odd_lines.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <optional>

#include "match/referee.h"
#include "match/words.h"
#include "shell/options.h"

namespace {

std::atomic<long> exchanges_checked{0};

// Values inside the announced ranges that leave an engine fit to play on at any clock.
// "Search Time" and "Search Depth" stay at 0: a fixed time or depth would lose on time.
const std::pair<const char*, const char*> in_range_values[] = {
    {"Hash", "4"}, {"Hash", "16"}, {"Hash", "64"},
    {"MultiPV", "1"}, {"MultiPV", "3"},
    {"Search Time", "0"}, {"Search Depth", "0"},
    {"Ponder", "true"}, {"Ponder", "false"},
    {"OwnBook", "false"}, {"OwnBook", "true"},
    {"Bitbases Cache Size", "16"}, {"Bitbases Cache Size", "32"},
    {"NullMove Pruning", "Always"}, {"NullMove Pruning", "Fail High"}, {"NullMove Pruning", "Never"},
    {"NullMove Reduction", "1"}, {"NullMove Reduction", "3"}, {"NullMove Reduction", "4"},
    {"Verification Search", "Always"}, {"Verification Search", "Endgame"}, {"Verification Search", "Never"},
    {"Verification Reduction", "1"}, {"Verification Reduction", "5"}, {"Verification Reduction", "6"},
    {"History Pruning", "false"}, {"History Pruning", "true"},
    {"History Threshold", "0"}, {"History Threshold", "70"}, {"History Threshold", "100"},
    {"Futility Pruning", "false"}, {"Futility Pruning", "true"},
    {"Futility Margin", "0"}, {"Futility Margin", "500"},
    {"Extended Futility Margin", "0"}, {"Extended Futility Margin", "900"},
    {"Delta Pruning", "false"}, {"Delta Pruning", "true"},
    {"Delta Margin", "0"}, {"Delta Margin", "500"},
    {"Quiescence Check Plies", "0"}, {"Quiescence Check Plies", "1"}, {"Quiescence Check Plies", "2"},
    {"Material", "50"}, {"Material", "100"}, {"Material", "400"},
    {"Piece Activity", "0"}, {"Piece Activity", "400"},
    {"Piece Square Activity", "0"}, {"Piece Square Activity", "400"},
    {"King Safety", "0"}, {"King Safety", "400"},
    {"Pawn Structure", "0"}, {"Pawn Structure", "400"},
    {"Passed Pawns", "0"}, {"Passed Pawns", "400"},
    {"Kelm Lazy Eval", "false"}, {"Kelm Lazy Eval", "true"},
    {"Kelm Lazy Eval Margin", "0"}, {"Kelm Lazy Eval Margin", "900"},
    {"Kelm Exchange Bonus", "0"}, {"Kelm Exchange Bonus", "100"},
    {"Kelm King Safety", "true"}, {"Kelm King Safety", "false"},
    {"Kelm King Safety Margin", "500"}, {"Kelm King Safety Margin", "3000"},
    {"Kelm Extended History Pruning", "true"}, {"Kelm Extended History Pruning", "false"},
    {"Kelm History Threshold", "0"}, {"Kelm History Threshold", "100"},
};

// Spin options (ranges from the engine's own option table) are sent at the edges of int
// and just outside the range, except these: "Hash" and "Bitbases Cache Size" get only
// the small wrong values below (a gigabyte for every engine of a match), "Search Time"
// and "Search Depth" none at all (a fixed time or depth would lose on time).
bool spared_extreme_values(const char* name) {
  for (const char* kept : {"Hash", "Bitbases Cache Size", "Search Time", "Search Depth"})
    if (std::strcmp(name, kept) == 0) return true;
  return false;
}

const std::pair<const char*, const char*> small_out_of_range[] = {
    {"Hash", "-2147483648"}, {"Hash", "-1"}, {"Hash", "0"}, {"Hash", "3"},
    {"Bitbases Cache Size", "-2147483648"}, {"Bitbases Cache Size", "-1"}, {"Bitbases Cache Size", "15"},
};

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

class exchange_check {
 public:
  exchange_check(uci_engine& engine, const match_config& config) : engine_(engine), config_(config) {}

  void send(const std::string& line) {
    if (!result_.exchange.empty()) result_.exchange += ", ";
    result_.exchange += starts_with(line, "position") ? std::string("position") : line;  // not the whole game
    engine_.send_line(line);
  }

  // "isready", then every line up to "readyok"; a "bestmove" on the way answers no request.
  bool ready() {
    send("isready");
    const int64_t deadline = monotonic_ms() + config_.startup_timeout_ms;
    for (;;) {
      const std::optional<std::string> line = engine_.next_line(deadline - monotonic_ms());
      if (!line) return silent("readyok", deadline);
      if (*line == "readyok") return true;
      if (starts_with(*line, "bestmove")) return fail(game_end::malformed_move, "sent \"" + *line + "\" without a request");
    }
  }

  // Nothing but progress lines for `ms` milliseconds: the engine is searching or idle.
  bool no_bestmove_for(int64_t ms, const char* state) {
    const int64_t deadline = monotonic_ms() + ms;
    for (;;) {
      const int64_t left = deadline - monotonic_ms();
      if (left <= 0) return true;
      const std::optional<std::string> line = engine_.next_line(left);
      if (!line) return monotonic_ms() >= deadline ? true : silent("its search", INT64_MAX);
      if (starts_with(*line, "bestmove"))
        return fail(game_end::malformed_move, "sent \"" + *line + "\" " + state);
    }
  }

  // Exactly one well-formed, legal "bestmove" within `timeout_ms`, and none after it.
  bool one_bestmove(int64_t timeout_ms, const position& pos) {
    const int64_t deadline = monotonic_ms() + timeout_ms;
    for (;;) {
      const std::optional<std::string> line = engine_.next_line(deadline - monotonic_ms());
      if (!line) return silent("bestmove", deadline);
      if (!starts_with(*line, "bestmove")) continue;
      const std::vector<std::string> words = split_words(*line);
      if (words.size() < 2 || words[0] != "bestmove" || !move_text_well_formed(words[1]))
        return fail(game_end::malformed_move, "sent \"" + *line + "\"");
      if (find_coordinate_move(pos, words[1]) == move_none) return fail(game_end::illegal_move, "played " + words[1]);
      return ready();
    }
  }

  odd_result result() { return result_; }

 private:
  bool fail(game_end end, std::string detail) {
    result_.fault = true;
    result_.end = end;
    result_.detail = std::move(detail);
    return false;
  }
  // No line came: a crash when the engine ended or closed its output, else a hang.
  bool silent(const char* waiting_for, int64_t deadline) {
    const engine_reply reply = engine_.silence(waiting_for, monotonic_ms() >= deadline);
    return fail(reply.fault == engine_fault::crashed ? game_end::crash : game_end::hang, reply.detail);
  }

  uci_engine& engine_;
  const match_config& config_;
  odd_result result_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> odd_setoption_values(const match_config& config) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [name, value] : in_range_values) values.emplace_back(name, value);
  if (config.odd_out_of_range) {
    for (const option_entry* row = option_table; row->name != nullptr; ++row) {
      int low = 0;
      int high = 0;
      if (spared_extreme_values(row->name) || !option_spin_range(*row, low, high)) continue;
      for (const long long value : {static_cast<long long>(INT_MIN), -1LL, 0LL, high + 1LL,
                                    static_cast<long long>(INT_MAX)})
        values.emplace_back(row->name, std::to_string(value));
    }
    for (const auto& [name, value] : small_out_of_range) values.emplace_back(name, value);
  }
  values.insert(values.end(), config.odd_setoptions.begin(), config.odd_setoptions.end());
  return values;
}

long odd_exchanges_checked() { return exchanges_checked.load(); }

odd_result odd_exchange(uci_engine& engine, const match_config& config, const std::string& position_line,
                        const position& pos, std::mt19937_64& random) {
  exchange_check check(engine, config);
  // A short clock for the searches started here, so that their reply comes soon.
  const std::string clock = " wtime 300 btime 300 winc 0 binc 0";
  const int64_t search_wait = 300 + config.hang_margin_ms;
  const int64_t pause = std::uniform_int_distribution<int64_t>(0, 50)(random);
  switch (std::uniform_int_distribution<int>(0, 7)(random)) {
    case 0:
      check.ready();
      break;
    case 1:  // nothing to stop: no answer
      check.send("stop");
      check.ready();
      break;
    case 2:  // nothing pondered: no answer
      check.send("ponderhit");
      check.ready();
      break;
    case 3:
      check.send("ucinewgame");
      check.ready();
      break;
    case 4: {
      const auto values = odd_setoption_values(config);
      const auto& [name, value] = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
      check.send("setoption name " + name + " value " + value);
      check.ready();
      break;
    }
    case 5:  // pondering, then the predicted move was played: one bestmove on the clock
      check.send(position_line);
      check.send("go ponder" + clock);
      if (check.no_bestmove_for(pause, "while pondering")) {
        check.send("ponderhit");
        check.one_bestmove(search_wait, pos);
      }
      break;
    case 6:  // pondering, then another move was played: the GUI stops it
      check.send(position_line);
      check.send("go ponder" + clock);
      if (check.no_bestmove_for(pause, "while pondering")) {
        check.send("stop");
        check.one_bestmove(config.hang_margin_ms, pos);
      }
      break;
    default:  // analysis, asked whether it is alive, then stopped
      check.send(position_line);
      check.send("go infinite");
      if (check.no_bestmove_for(pause, "during go infinite") && check.ready() &&
          check.no_bestmove_for(pause, "during go infinite")) {
        check.send("stop");
        check.one_bestmove(config.hang_margin_ms, pos);
      }
      break;
  }
  exchanges_checked.fetch_add(1);
  return check.result();
}
