// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "board/position.h"
#include "match/odd_lines.h"
#include "match/referee.h"
#include "match/uci_engine.h"
#include "match/words.h"
#include "search/wdl_model.h"

// Plays one game between two engines under a clock and turns its record into text. play_game
// replays the opening, starts both engines, then loops: ask the referee for a verdict, request a
// move, charge the clock, check the move and play it. The game state, the move text sent to the
// engines and the SAN list must advance together. Results are from White's side, 1 for a win and
// -1 for a loss, and a fault loses the game for the engine that committed it.
bool game_end_is_fault(game_end end) {
  switch (end) {
    case game_end::illegal_move:
    case game_end::malformed_move:
    case game_end::crash:
    case game_end::hang:
    case game_end::time_forfeit:
      return true;
    // A new kind of fault must be listed above: here it would count as ordinary play, and
    // game_score_lines would write rows for its game.
    default:
      return false;
  }
}

const char* game_end_text(game_end end) {
  switch (end) {
    case game_end::checkmate: return "checkmate";
    case game_end::stalemate: return "stalemate";
    case game_end::repetition: return "threefold repetition";
    case game_end::fifty_moves: return "fifty-move rule";
    case game_end::insufficient_material: return "insufficient material";
    case game_end::move_limit: return "move limit";
    case game_end::illegal_move: return "illegal move";
    case game_end::malformed_move: return "malformed bestmove";
    case game_end::crash: return "crash";
    case game_end::hang: return "hang";
    case game_end::time_forfeit: return "time forfeit";
  }
  return "?";
}

namespace {

// Beyond this the engines' key history would no longer hold the game.
constexpr int hard_ply_limit = 1600;

// Ends the game with a fault of `engine`, which loses.
void forfeit(game_record& game, game_end end, int engine, colour side, std::string detail) {
  game.end = end;
  game.fault_engine = engine;
  // `side` must be the colour `engine` plays in this game, since the result follows from the
  // colour alone.
  game.result = side == white ? -1 : 1;
  game.detail = std::move(detail);
}

}  // namespace

// Keeps the first depth but the last cp or mate score of the line. "info depth 12 seldepth 20
// score cp 35" gives depth 12 and value 35; whole words are compared, so "seldepth" is not taken
// for "depth".
info_score info_score_parse(const std::string& info_line) {
  const std::vector<std::string> words = split_words(info_line);
  info_score score;
  bool depth_seen = false;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "depth" && !depth_seen) {
      depth_seen = true;
      score.depth = std::atoi(words[i + 1].c_str());
    }
    if (words[i] != "score" || i + 2 >= words.size()) continue;
    if (words[i + 1] != "cp" && words[i + 1] != "mate") continue;
    score.present = true;
    score.mate = words[i + 1] == "mate";
    score.value = std::atoi(words[i + 2].c_str());
  }
  return score;
}

// Centipawns become pawns with a sign, and mates become M and a count: cp 35 at depth 12 gives
// "+0.35/12", mate -3 gives "-M3/12". A negative depth leaves the suffix out.
std::string eval_text(const info_score& score) {
  if (!score.present) return "";
  char text[32];
  if (score.mate)
    std::snprintf(text, sizeof text, "%sM%d", score.value < 0 ? "-" : "+", score.value < 0 ? -score.value : score.value);
  else
    std::snprintf(text, sizeof text, "%+.2f", score.value / 100.0);
  return score.depth < 0 ? text : std::string(text) + "/" + std::to_string(score.depth);
}

std::string eval_text(const std::string& info_line) { return eval_text(info_score_parse(info_line)); }

std::string game_score_lines(const game_record& game) {
  // Faults end a game by something other than play: its result says nothing of its positions.
  if (game_end_is_fault(game.end)) return "";
  std::string text;
  for (size_t i = 0; i < game.move_scores.size(); ++i) {
    const move_score& entry = game.move_scores[i];
    if (!entry.score.present) continue;
    // The result is White's, the score the mover's, so it is turned for Black: with result -1 a
    // Black row ends in W and a White row in L.
    const int mover_result = entry.black_to_move ? -game.result : game.result;
    char line[160];
    std::snprintf(line, sizeof line, "%d\t%d\t%c\t%d\t%s\t%d\t%d\t%c\n", game.number,
                  game.opening_plies + static_cast<int>(i), entry.black_to_move ? 'b' : 'w', entry.material,
                  entry.score.mate ? "mate" : "cp", entry.score.value, entry.score.depth,
                  mover_result > 0 ? 'W' : mover_result < 0 ? 'L' : 'D');
    text += line;
  }
  return text;
}

// The record keeps a pointer to `start`, so the opening must outlive it.
game_record play_game(const match_config& config, const opening& start, int number, int white_engine) {
  game_record game;
  game.number = number;
  game.white_engine = white_engine;
  game.start = &start;

  auto state = std::make_unique<game_state>();
  game_state_setup(*state, start.fen);
  game.fullmove_start = fen_fullmove_number(start.fen.c_str());
  game.black_starts = state->pos.side == black;
  std::string moves_text;
  for (const std::string& text : start.moves) {
    const move m = find_coordinate_move(state->pos, text);
    game.san.push_back(move_san(state->pos, m));
    game_state_play(*state, m);
    moves_text += " " + text;
  }
  game.opening_plies = static_cast<int>(start.moves.size());

  // engines[c] plays colour c.
  const int engine_of[2] = {white_engine, 1 - white_engine};
  std::unique_ptr<uci_engine> engines[2];
  for (colour c = white; c <= black; ++c) {
    const engine_setup& setup = config.engines[engine_of[c]];
    const std::string label = std::string("[") + std::to_string(number) + " " + setup.name + "]";
    engines[c] = std::make_unique<uci_engine>(setup, label, config.verbose);
    engine_reply reply = engines[c]->start(config.startup_timeout_ms);
    if (reply.fault == engine_fault::none) reply = engines[c]->new_game(config.startup_timeout_ms);
    if (reply.fault != engine_fault::none) {
      forfeit(game, reply.fault == engine_fault::crashed ? game_end::crash : game_end::hang, engine_of[c], c,
              "at start-up: " + reply.detail);
      // Returns instead of going on to the shutdown loop: when White's engine fails here, Black's
      // pointer is still null and that loop would dereference it.
      return game;
    }
  }

  const std::string position_head =
      start.from_startpos ? std::string("position startpos") : "position fen " + start.fen;
  int64_t clock_ms[2] = {config.base_ms, config.base_ms};
  // Full moves are doubled into plies: 100 gives 200, while 0 or 900 gives 1600. Opening plies are
  // not counted against it.
  const int ply_limit = std::min(hard_ply_limit, config.max_moves > 0 ? 2 * config.max_moves : hard_ply_limit);
  int engine_plies = 0;
  // Seeded by the game number alone, so a game's draws do not depend on which games ran before it.
  std::mt19937_64 random(0x6b656c6dULL + static_cast<uint64_t>(number));
  for (;;) {
    // Judged before the ply limit, so a mate given on the last allowed ply still counts as
    // checkmate.
    const rule_verdict verdict = game_state_verdict(*state);
    if (verdict != rule_verdict::ongoing) {
      switch (verdict) {
        case rule_verdict::checkmate:
          game.end = game_end::checkmate;
          game.result = state->pos.side == white ? -1 : 1;
          break;
        case rule_verdict::stalemate: game.end = game_end::stalemate; break;
        case rule_verdict::repetition: game.end = game_end::repetition; break;
        case rule_verdict::fifty_moves: game.end = game_end::fifty_moves; break;
        default: game.end = game_end::insufficient_material; break;
      }
      break;
    }
    if (engine_plies >= ply_limit) {
      game.end = game_end::move_limit;
      break;
    }

    const colour side = state->pos.side;
    const int engine = engine_of[side];
    const std::string position_line = moves_text.empty() ? position_head : position_head + " moves" + moves_text;
    if (config.odd_line_chance > 0.0 &&
        std::uniform_real_distribution<double>(0.0, 1.0)(random) < config.odd_line_chance) {
      // The engine to move, or the one waiting for its turn.
      const colour c = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? white : black;
      // The fault goes to the engine that was probed, which may be the one not on move.
      const odd_result odd = odd_exchange(*engines[c], config, position_line, state->pos, random);
      if (odd.fault) {
        forfeit(game, odd.end, engine_of[c], c, odd.detail + " (after: " + odd.exchange + ")");
        break;
      }
    }
    const std::string go_line = "go wtime " + std::to_string(clock_ms[white]) + " btime " +
                                std::to_string(clock_ms[black]) + " winc " + std::to_string(config.inc_ms) +
                                " binc " + std::to_string(config.inc_ms);
    // The wait outlasts the clock so that a late answer can be told from none. With 1000 ms left,
    // a tolerance of 50 and a margin of 500, an answer after 1040 ms stands, one after 1200
    // forfeits on time, and silence past 1500 is a hang.
    const engine_reply reply =
        engines[side]->request_move(position_line, go_line, clock_ms[side] + config.hang_margin_ms);
    if (reply.fault == engine_fault::crashed) {
      forfeit(game, game_end::crash, engine, side, reply.detail);
      break;
    }
    if (reply.fault == engine_fault::hung) {
      forfeit(game, game_end::hang, engine, side,
              reply.detail + " (clock " + std::to_string(clock_ms[side]) + " ms)");
      break;
    }
    if (reply.unrequested) {
      forfeit(game, game_end::malformed_move, engine, side, "sent \"" + reply.line + "\" without a request");
      break;
    }
    // Both lists grow before the move is judged, so after a time forfeit or a bad move they hold
    // one entry more than the engine moves in game.san. The material must be read before the move
    // is played, as the score belongs to the position searched.
    game.move_ms.push_back(reply.elapsed_ms);
    game.move_scores.push_back({info_score_parse(reply.last_score_info), wdl_material(state->pos), side == black});
    if (reply.elapsed_ms > clock_ms[side] + config.time_tolerance_ms) {
      forfeit(game, game_end::time_forfeit, engine, side,
              "moved after " + std::to_string(reply.elapsed_ms) + " ms with " + std::to_string(clock_ms[side]) +
                  " ms on the clock");
      break;
    }
    // An overrun within the tolerance empties the clock but leaves no debt: 100 ms less 120 gives
    // 0, then the increment is added.
    clock_ms[side] = std::max<int64_t>(0, clock_ms[side] - reply.elapsed_ms) + config.inc_ms;

    const std::vector<std::string> words = split_words(reply.line);
    if (words.size() < 2 || words[0] != "bestmove" || !move_text_well_formed(words[1])) {
      forfeit(game, game_end::malformed_move, engine, side, "sent \"" + reply.line + "\"");
      break;
    }
    const move m = find_coordinate_move(state->pos, words[1]);
    if (m == move_none) {
      forfeit(game, game_end::illegal_move, engine, side, "played " + words[1]);
      break;
    }
    // The SAN is made from the position before the move, so this must precede game_state_play.
    game.san.push_back(move_san(state->pos, m));
    game_state_play(*state, m);
    moves_text += " " + words[1];
    ++engine_plies;
  }
  for (auto& e : engines) e->shut_down();
  return game;
}
