// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/pgn.h"

#include <time.h>

#include <cstdio>

// Builds the PGN text of one finished game. game_pgn writes the tag pairs first, then the moves
// with their comments through a buffer that wraps lines, and last the reason for the end and the
// result. The helpers keep no state between calls. The sign of the result alone picks the text
// here, so the Result tag and the closing token agree.
const char* result_text(int result) { return result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2-1/2"; }

namespace {

std::string seconds_text(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(ms) / 1000.0);
  return text;
}

// The date is taken in UTC when the text is built, and tm counts years from 1900 and months from
// 0.
std::string today() {
  const time_t now = time(nullptr);
  tm parts{};
  gmtime_r(&now, &parts);
  char text[40];
  std::snprintf(text, sizeof text, "%04d.%02d.%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  return text;
}

// PGN strings escape backslashes and quotes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

const char* termination_tag(game_end end) {
  switch (end) {
    case game_end::time_forfeit: return "time forfeit";
    case game_end::illegal_move:
    case game_end::malformed_move: return "rules infraction";
    case game_end::crash:
    case game_end::hang: return "abandoned";
    case game_end::move_limit: return "adjudication";
    default: return "normal";
  }
}

}  // namespace

std::string game_pgn(const match_config& config, const game_record& game) {
  const std::string& white = config.engines[game.white_engine].name;
  const std::string& black = config.engines[1 - game.white_engine].name;
  std::string text;
  auto tag = [&](const char* name, const std::string& value) { text += std::string("[") + name + " " + quoted(value) + "]\n"; };
  tag("Event", "kelm_match");
  tag("Site", "?");
  tag("Date", today());
  tag("Round", std::to_string(game.number));
  tag("White", white);
  tag("Black", black);
  tag("Result", result_text(game.result));
  tag("TimeControl", seconds_text(config.base_ms) + "+" + seconds_text(config.inc_ms));
  tag("Termination", termination_tag(game.end));
  if (game.start && !game.start->from_startpos) {
    tag("SetUp", "1");
    tag("FEN", game.start->fen);
  }
  text += "\n";

  std::string line;
  auto word = [&](const std::string& w) {
    // The 1 is the joining space: 75 characters take a word of 3 (79 in all), while a word of 4
    // starts a new line. Words are not split, so a comment with spaces stays whole.
    if (!line.empty() && line.size() + 1 + w.size() > 79) {
      text += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += w;
  };
  int fullmove = game.fullmove_start;
  bool black_to_move = game.black_starts;
  for (size_t i = 0; i < game.san.size(); ++i) {
    if (!black_to_move) {
      word(std::to_string(fullmove) + ".");
    } else if (i == 0) {
      word(std::to_string(fullmove) + "...");
    }
    word(game.san[i]);
    // san also holds the opening moves, move_ms and move_scores only the engines' own. With 6
    // opening plies, i = 5 gives -1 (the last opening move) and i = 6 gives 0.
    const int engine_move = static_cast<int>(i) - game.opening_plies;
    if (engine_move >= 0 && engine_move < static_cast<int>(game.move_ms.size())) {
      const std::string eval = eval_text(game.move_scores[engine_move].score);
      word(std::string("{") + (eval.empty() ? "" : eval + " ") + seconds_text(game.move_ms[engine_move]) + "s}");
      // After a comment the next black move carries its number again.
      if (!black_to_move && i + 1 < game.san.size()) word(std::to_string(fullmove) + "...");
    } else if (engine_move == -1) {
      word("{end of opening}");
      if (!black_to_move && i + 1 < game.san.size()) word(std::to_string(fullmove) + "...");
    }
    if (black_to_move) ++fullmove;
    black_to_move = !black_to_move;
  }
  std::string reason = game_end_text(game.end);
  if (game_end_is_fault(game.end)) {
    reason = config.engines[game.fault_engine].name + ": " + reason;
    if (!game.detail.empty()) reason += ", " + game.detail;
  }
  // A brace comment ends at the first closing brace, and the detail may quote an engine's output,
  // so braces become spaces.
  for (char& c : reason) {
    if (c == '{' || c == '}') c = ' ';
  }
  word(std::string("{") + reason + "}");
  word(result_text(game.result));
  // The last line is still in the buffer; the blank line after it separates this game from the
  // next.
  text += line + "\n\n";
  return text;
}
