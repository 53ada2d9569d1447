// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny UCI engine for testing the match runner: it plays the moves of a
// script, then random legal moves, and misbehaves on request at its n-th move
// (illegal move, malformed reply, no reply, crash, slow reply).
//
//   scripted_engine [--moves "e2e4 g1f3 ..."] [--seed N] [--delay MS]
//                   [--illegal-at N] [--malformed-at N] [--silent-at N] [--crash-at N]
//                   [--slow-at N --slow-ms MS] [--double-at N] [--stderr-kb KB]
//                   [--hang-at-start] [--crash-at-start] [--ponder]
//                   [--hold] [--stray-answer]
// --hold keeps the answer to "go ponder" and "go infinite" until "ponderhit" or
// "stop", as a real engine does; --stray-answer answers a "stop" or "ponderhit"
// that comes while nothing is searched.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "match/referee.h"
#include "match/words.h"

namespace {

struct behaviour {
  std::vector<std::string> script;
  unsigned seed = 1;
  int delay_ms = 0;
  int illegal_at = 0, malformed_at = 0, silent_at = 0, crash_at = 0, slow_at = 0;
  int slow_ms = 0;
  int double_at = 0;  // answers that go with two bestmove lines
  int stderr_kb = 0;  // written to standard error before every answer
  bool hang_at_start = false, crash_at_start = false, ponder = false;
  bool hold = false, stray_answer = false;
};

void say(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

// "position startpos|fen <FEN> [moves ...]" onto the game.
void apply_position(game_state& game, const std::vector<std::string>& words) {
  size_t i = 1;
  std::string fen = start_fen;
  if (i < words.size() && words[i] == "fen") {
    fen.clear();
    for (++i; i < words.size() && words[i] != "moves"; ++i) fen += (fen.empty() ? "" : " ") + words[i];
  } else {
    ++i;
  }
  game_state_setup(game, fen);
  if (i < words.size() && words[i] == "moves") ++i;
  for (; i < words.size(); ++i) {
    const move m = find_coordinate_move(game.pos, words[i]);
    if (m == move_none) break;
    game_state_play(game, m);
  }
}

// A well-formed move text that is not legal in the position.
std::string illegal_move_text(const position& pos) {
  for (int from = 0; from < 64; ++from) {
    for (int to = 0; to < 64; ++to) {
      if (from == to) continue;
      const std::string text = move_coordinates(static_cast<move>(from << 6 | to));
      if (find_coordinate_move(pos, text) == move_none) return text;
    }
  }
  return "a1a1";
}

}  // namespace

int main(int argc, char** argv) {
  behaviour b;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto number = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (arg == "--moves" && i + 1 < argc) b.script = split_words(argv[++i]);
    else if (arg == "--seed") b.seed = static_cast<unsigned>(number());
    else if (arg == "--delay") b.delay_ms = number();
    else if (arg == "--illegal-at") b.illegal_at = number();
    else if (arg == "--malformed-at") b.malformed_at = number();
    else if (arg == "--silent-at") b.silent_at = number();
    else if (arg == "--crash-at") b.crash_at = number();
    else if (arg == "--slow-at") b.slow_at = number();
    else if (arg == "--slow-ms") b.slow_ms = number();
    else if (arg == "--double-at") b.double_at = number();
    else if (arg == "--stderr-kb") b.stderr_kb = number();
    else if (arg == "--hang-at-start") b.hang_at_start = true;
    else if (arg == "--crash-at-start") b.crash_at_start = true;
    else if (arg == "--ponder") b.ponder = true;
    else if (arg == "--hold") b.hold = true;
    else if (arg == "--stray-answer") b.stray_answer = true;
    else {
      std::fprintf(stderr, "scripted_engine: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  referee_tables_init();
  std::mt19937 random(b.seed);
  auto game = std::make_unique<game_state>();
  game_state_setup(*game, start_fen);
  int go_count = 0;
  size_t script_next = 0;
  std::string held;  // the answer to a "go ponder" or "go infinite", with --hold

  std::string line;
  while (std::getline(std::cin, line)) {
    const std::vector<std::string> words = split_words(line);
    if (words.empty()) continue;
    const std::string& command = words[0];
    if (command == "uci") {
      if (b.crash_at_start) {
        std::fprintf(stderr, "scripted_engine: crashing at start-up as asked\n");
        return 3;
      }
      if (b.hang_at_start) continue;
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd)) say(std::string("info string cwd ") + cwd);
      say("id name scripted_engine");
      say("id author the Kelm developers");
      say("uciok");
    } else if (command == "isready") {
      say("readyok");
    } else if (command == "position") {
      apply_position(*game, words);
    } else if (command == "go") {
      ++go_count;
      if (go_count == b.crash_at) raise(SIGKILL);
      if (go_count == b.silent_at) {
        for (;;) pause();
      }
      int wait_ms = b.delay_ms + (go_count == b.slow_at ? b.slow_ms : 0);
      if (wait_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
      std::string reply;
      if (go_count == b.malformed_at) {
        say("bestmove xyz");
        continue;
      }
      if (go_count == b.illegal_at) {
        reply = illegal_move_text(game->pos);
      } else if (script_next < b.script.size()) {
        reply = b.script[script_next++];
      } else {
        move_list legal;
        movegen_legal(legal, game->pos);
        reply = legal.count > 0 ? move_coordinates(legal.moves[random() % legal.count]) : "0000";
      }
      if (b.stderr_kb > 0) {
        const std::string noise(1023, '#');
        for (int k = 0; k < b.stderr_kb; ++k) std::fprintf(stderr, "%s\n", noise.c_str());
      }
      say("info depth 1 score cp 0 pv " + reply);
      std::string answer = "bestmove " + reply + (b.ponder ? " ponder a1a1" : "");
      // Both lines in one write, so the second is waiting before the next request.
      if (go_count == b.double_at) answer += "\n" + answer;
      if (b.hold && (line.find(" ponder") != std::string::npos || line.find(" infinite") != std::string::npos)) {
        held = answer;
        continue;
      }
      say(answer);
    } else if (command == "stop" || command == "ponderhit") {
      if (!held.empty()) {
        say(held);
        held.clear();
      } else if (b.stray_answer) {
        say("bestmove e2e4");
      }
    } else if (command == "quit") {
      return 0;
    }
  }
  return 0;
}
