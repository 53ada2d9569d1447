// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <utility>

#include "match/pgn.h"

// Plays the configured games on worker threads and turns their records into running tallies,
// progress lines and a closing report. Workers draw game numbers from one atomic counter and share
// one summary. Each finished record goes, under a lock, through match_summary_add first and then
// to the output, so a progress line already counts its own game. The report and the exit status
// are taken from the tallies only after the workers have been joined.
void match_summary_add(match_summary& summary, const game_record& game) {
  ++summary.games;
  // The enum value is the index, so the array size in match_summary and the loop in
  // match_summary_text must both grow when a game_end is added.
  ++summary.ends[static_cast<int>(game.end)];
  for (int e = 0; e < 2; ++e) {
    engine_tally& t = summary.engines[e];
    ++t.games;
    // The result is White's, so it is negated for the engine that had Black: with white_engine 1
    // and result +1, engine 0 gets a loss and engine 1 a win.
    const int score = e == game.white_engine ? game.result : -game.result;
    if (score > 0) ++t.wins;
    else if (score < 0) ++t.losses;
    else ++t.draws;
  }
  // Without a fault the index is -1 and must not reach the array below; the win, draw or loss is
  // already counted either way.
  if (game.fault_engine < 0) return;
  engine_tally& t = summary.engines[game.fault_engine];
  switch (game.end) {
    case game_end::illegal_move: ++t.illegal_moves; break;
    case game_end::malformed_move: ++t.malformed_moves; break;
    case game_end::crash: ++t.crashes; break;
    case game_end::hang: ++t.hangs; break;
    case game_end::time_forfeit: ++t.time_losses; break;
    default: break;
  }
}

namespace {

std::string format(const char* fmt, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, fmt, args...);
  return text;
}

// Elo difference of a score fraction.
double elo_of(double score) {
  // Needs a score strictly between 0 and 1, which callers check first. A score of 0.75 gives -400
  // * log10(1/3), about +191.
  const double elo = -400.0 * std::log10(1.0 / score - 1.0);
  return std::fabs(elo) < 0.05 ? 0.0 : elo;  // no "-0.0" for an even score
}

// Needs at least one game, since n divides; match_summary_text calls it only then.
std::string elo_text(const engine_tally& t) {
  const double n = t.games;
  const double score = (t.wins + 0.5 * t.draws) / n;
  if (score <= 0.0 || score >= 1.0) return "Elo difference: not finite (score " + format("%.1f%%", 100 * score) + ")";
  // Standard error of the mean game score, spread into a 95% interval.
  const double variance = (t.wins * std::pow(1.0 - score, 2) + t.draws * std::pow(0.5 - score, 2) +
                           t.losses * std::pow(score, 2)) / n;
  // Three wins and one loss give score 0.75, variance 0.1875 and margin about 0.42. The lower
  // bound 0.33 becomes about -126 Elo, while the upper one passes 1 and prints as +inf.
  const double margin = 1.96 * std::sqrt(variance / n);
  auto bound = [](double s) {
    return s <= 0.0 ? std::string("-inf") : s >= 1.0 ? std::string("+inf") : format("%+.1f", elo_of(s));
  };
  return format("Elo difference: %+.1f (95%% interval %s .. %s)", elo_of(score), bound(score - margin).c_str(),
                bound(score + margin).c_str());
}

std::string game_line(const match_config& config, const game_record& game, int total) {
  const std::string& white = config.engines[game.white_engine].name;
  const std::string& black = config.engines[1 - game.white_engine].name;
  std::string line = format("game %d/%d: %s - %s %s, %s, %d plies", game.number, total, white.c_str(),
                            black.c_str(), result_text(game.result), game_end_text(game.end),
                            static_cast<int>(game.san.size()));
  if (game.fault_engine >= 0) {
    line += " (" + config.engines[game.fault_engine].name + " " + game_end_text(game.end);
    if (!game.detail.empty()) line += ": " + game.detail;
    line += ")";
  }
  return line;
}

}  // namespace

std::string match_summary_text(const match_config& config, const match_summary& s) {
  std::string text = format("\nMatch of %d games, %s vs %s\n", s.games, config.engines[0].name.c_str(),
                            config.engines[1].name.c_str());
  for (int e = 0; e < 2; ++e) {
    const engine_tally& t = s.engines[e];
    const double score = t.games ? 100.0 * (t.wins + 0.5 * t.draws) / t.games : 0.0;
    text += format("  %-20s wins %d, draws %d, losses %d, score %.1f%%\n", config.engines[e].name.c_str(), t.wins,
                   t.draws, t.losses, score);
    text += format("  %-20s illegal moves %d, malformed bestmoves %d, crashes %d, hangs %d, time losses %d\n", "",
                   t.illegal_moves, t.malformed_moves, t.crashes, t.hangs, t.time_losses);
  }
  if (s.games > 0) text += "  " + elo_text(s.engines[0]) + " for " + config.engines[0].name + "\n";
  text += "  Ends:";
  bool first = true;
  for (int i = 0; i < 11; ++i) {
    if (s.ends[i] == 0) continue;
    text += format("%s %s %d", first ? "" : ",", game_end_text(static_cast<game_end>(i)), s.ends[i]);
    first = false;
  }
  if (first) text += " none";
  text += "\n";
  const engine_tally& a = s.engines[0];
  const engine_tally& b = s.engines[1];
  const bool clean = a.faults() + b.faults() == 0;
  text += format(
      "MATCH games=%d wins1=%d draws=%d wins2=%d illegal=%d malformed=%d crashes=%d hangs=%d time_losses=%d "
      "status=%s\n",
      s.games, a.wins, a.draws, b.wins, a.illegal_moves + b.illegal_moves, a.malformed_moves + b.malformed_moves,
      a.crashes + b.crashes, a.hangs + b.hangs, a.time_losses + b.time_losses, clean ? "ok" : "faults");
  return text;
}

int run_match(const match_config& config, const std::vector<opening>& openings, FILE* out) {
  std::vector<size_t> order(openings.size());
  std::iota(order.begin(), order.end(), 0);
  // Seed 0 keeps the given order. Only the indices are shuffled, so the caller's openings stay
  // untouched.
  if (config.shuffle_seed != 0) {
    std::mt19937_64 random(config.shuffle_seed);
    std::shuffle(order.begin(), order.end(), random);
  }
  FILE* pgn = nullptr;
  FILE* scores = nullptr;
  // Both files are opened before any game starts, so an unwritable path ends the run with status 2
  // before any play.
  for (auto [path, file] : {std::pair{&config.pgn_path, &pgn}, std::pair{&config.scores_path, &scores}}) {
    if (path->empty()) continue;
    *file = std::fopen(path->c_str(), "w");
    if (!*file) {
      std::fprintf(stderr, "kelm_match: cannot write %s\n", path->c_str());
      if (pgn) std::fclose(pgn);  // the score file is opened second
      return 2;
    }
  }

  std::atomic<int> next_game{0};
  std::mutex report_lock;
  match_summary summary;
  // Game 2k and 2k + 1 share an opening, with the colours swapped.
  auto worker = [&] {
    for (;;) {
      // The atomic increment gives each index to exactly one worker. Games may finish, and so be
      // reported, out of number order.
      const int index = next_game.fetch_add(1);
      if (index >= config.games) return;
      // The list wraps around when games outnumber openings: with 3 openings, indices 0 and 1 use
      // entry 0, and so do 6 and 7. It must not be empty, as its size is the divisor.
      const opening& start = openings[order[(static_cast<size_t>(index) / 2) % order.size()]];
      const game_record game = play_game(config, start, index + 1, index % 2);
      // Taken after play_game, so games run in parallel; it guards the summary and keeps the lines
      // of different games from mixing in the outputs.
      std::lock_guard<std::mutex> hold(report_lock);
      match_summary_add(summary, game);
      const engine_tally& a = summary.engines[0];
      const engine_tally& b = summary.engines[1];
      std::fprintf(out, "%s; score %.1f-%.1f\n", game_line(config, game, config.games).c_str(),
                   a.wins + 0.5 * a.draws, b.wins + 0.5 * b.draws);
      std::fflush(out);
      if (pgn) {
        std::fputs(game_pgn(config, game).c_str(), pgn);
        std::fflush(pgn);
      }
      if (scores) {
        std::fputs(game_score_lines(game).c_str(), scores);
        std::fflush(scores);
      }
    }
  };
  std::vector<std::thread> workers;
  const int count = std::min(config.concurrency, config.games);
  for (int i = 0; i < count; ++i) workers.emplace_back(worker);
  // After the joins no worker can touch the summary, so it is read below without the lock.
  for (std::thread& t : workers) t.join();
  if (pgn) std::fclose(pgn);

  std::fputs(match_summary_text(config, summary).c_str(), out);
  std::fflush(out);
  return summary.engines[0].faults() + summary.engines[1].faults() == 0 ? 0 : 1;
}
