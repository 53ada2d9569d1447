// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the real engine searching over pipes, spoken to as a GUI does.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/paths.h"
#include "support/search_session.h"
#include "support/thread_activity.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::info_field;
using kelm_test::move_is_legal;
using kelm_test::processor_meter;
using kelm_test::reply_ms;
using kelm_test::starts_with;
using clock_type = std::chrono::steady_clock;
// The engine's clock counts whole milliseconds, so a search may end up to one tick
// before its time as a finer clock measures it.
constexpr double engine_tick_seconds = 0.001;

const char middlegame[] = "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7";

// Line shapes in words separated by single blanks: "#" an unsigned number, "-#" a
// signed one, "move" a move in coordinate notation, "a|b" one of the words, a leading
// "?" an optional word, and "moves..." one or more moves up to the end of the line.
bool is_number(const std::string& word, bool signed_allowed) {
  std::size_t i = signed_allowed && !word.empty() && word[0] == '-' ? 1 : 0;
  if (i >= word.size()) return false;
  for (; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return true;
}

bool is_move(const std::string& word) {
  if (word.size() != 4 && word.size() != 5) return false;
  for (int i = 0; i < 4; ++i) {
    const char c = word[i];
    if (i % 2 == 0 ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return false;
  }
  return word.size() == 4 || std::string("nbrq").find(word[4]) != std::string::npos;
}

bool word_fits(const std::string& word, const std::string& shape) {
  if (shape == "#") return is_number(word, false);
  if (shape == "-#") return is_number(word, true);
  if (shape == "move") return is_move(word);
  std::istringstream choices(shape);
  std::string choice;
  while (std::getline(choices, choice, '|'))
    if (word == choice) return true;
  return false;
}

bool line_matches(const std::string& line, const std::string& pattern) {
  std::vector<std::string> words, shapes;
  std::istringstream line_words(line), pattern_words(pattern);
  for (std::string w; line_words >> w;) words.push_back(w);
  for (std::string w; pattern_words >> w;) shapes.push_back(w);
  std::string rebuilt;
  for (const std::string& w : words) rebuilt += (rebuilt.empty() ? "" : " ") + w;
  if (rebuilt != line) return false;  // stray blanks
  std::size_t i = 0;
  for (const std::string& shape : shapes) {
    if (shape == "moves...") {
      if (i >= words.size()) return false;
      for (; i < words.size(); ++i)
        if (!is_move(words[i]) && words[i] != "null") return false;
      return true;
    }
    const bool optional = shape[0] == '?';
    const std::string wanted = optional ? shape.substr(1) : shape;
    if (i < words.size() && word_fits(words[i], wanted)) {
      ++i;
    } else if (!optional) {
      return false;
    }
  }
  return i == words.size();
}

// Every "info" line family the search prints, in its exact form.
struct info_family {
  const char* name;
  const char* form;
};

const std::vector<info_family>& info_families() {
  static const std::vector<info_family> families = {
      {"depth", "info depth #"},
      {"iteration", "info depth # seldepth # time # nodes # nps #"},
      {"multipv", "info multipv # depth # seldepth # score cp|mate -# ?lowerbound|upperbound time # nodes # pv moves..."},
      {"currmove", "info currmove move currmovenumber #"},
      {"statistics", "info time # nodes # nps # cpuload #"},
      {"hashfull", "info hashfull #"},
  };
  return families;
}

// Checks that every line is one of the families or the final "bestmove", and returns
// how often each family occurred.
std::vector<int> check_search_output(const std::vector<std::string>& lines, const std::string& position_line) {
  std::vector<int> counts(info_families().size(), 0);
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return counts;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    bool known = false;
    for (std::size_t f = 0; f < info_families().size(); ++f) {
      if (line_matches(lines[i], info_families()[f].form)) {
        ++counts[f];
        known = true;
        break;
      }
    }
    EXPECT_TRUE(known) << "unexpected line: " << lines[i];
  }
  const std::string best = bestmove_of(lines.back());
  EXPECT_FALSE(best.empty()) << "no bestmove; last line: " << lines.back();
  if (!best.empty()) {
    EXPECT_TRUE(line_matches(lines.back(), "bestmove move") || line_matches(lines.back(), "bestmove move ponder move"))
        << lines.back();
    EXPECT_TRUE(move_is_legal(position_line, best)) << lines.back() << " in " << position_line;
  }
  return counts;
}

// The depth of the last iteration that finished ("info depth D seldepth ...").
int last_completed_depth(const std::vector<std::string>& lines) {
  int depth = 0;
  for (const std::string& line : lines)
    if (starts_with(line, "info depth ") && line.find(" seldepth ") != std::string::npos)
      depth = static_cast<int>(info_field(line, "depth").value_or(0));
  return depth;
}

// The last principal-variation line of the search.
std::string last_pv_line(const std::vector<std::string>& lines) {
  std::string found;
  for (const std::string& line : lines)
    if (starts_with(line, "info multipv ")) found = line;
  return found;
}

bool any_bestmove(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (starts_with(line, "bestmove")) return true;
  return false;
}

TEST(GoEndToEnd, FixedDepthSearchPrintsEveryIterationAndStopsAtTheDepth) {
  engine_under_test engine;
  engine.position(middlegame);
  const std::vector<std::string> lines = engine.go("go depth 5");
  const std::vector<int> counts = check_search_output(lines, engine.position_line());
  EXPECT_EQ(last_completed_depth(lines), 5);
  EXPECT_EQ(counts[0], 5);  // "info depth N" once per iteration with one line
  EXPECT_EQ(counts[1], 5);
  EXPECT_GE(counts[2], 5);
  EXPECT_EQ(counts[4], 1);  // the closing statistics
  EXPECT_EQ(counts[5], 1);
  // The depth-N lines: "info depth N" comes first, the iteration summary last.
  for (const std::string& line : lines) {
    ASSERT_FALSE(starts_with(line, "info depth 6")) << line;
  }
  const std::string pv = last_pv_line(lines);
  EXPECT_EQ(info_field(pv, "depth").value_or(0), 5) << pv;
  EXPECT_TRUE(starts_with(pv, "info multipv 1 ")) << pv;
  // The best move is the first move of the last principal variation.
  const std::string first_pv_move = pv.substr(pv.find(" pv ") + 4, bestmove_of(lines.back()).size());
  EXPECT_EQ(first_pv_move, bestmove_of(lines.back()));
}

TEST(GoEndToEnd, TimedSearchPrintsProgressCurrentMovesAndHonoursMovetime) {
  engine_under_test engine;
  engine.position(middlegame);
  const auto start = clock_type::now();
  const std::vector<std::string> lines = engine.go("go movetime 2500");
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  const std::vector<int> counts = check_search_output(lines, engine.position_line());
  EXPECT_GE(seconds, 2.5 - engine_tick_seconds);
  // A search of two seconds or more reports its statistics once a second and names
  // its current root move.
  EXPECT_GE(counts[4], 2);
  EXPECT_GE(counts[5], 2);
  EXPECT_GE(counts[3], 1);
}

TEST(GoEndToEnd, MovetimeOfOneSecondAnswersAfterItAndSearchesNoLonger) {
  engine_under_test engine;
  engine.position("position startpos moves e2e4 e7e5 g1f3");
  const processor_meter used;
  const auto start = clock_type::now();
  const std::vector<std::string> lines = engine.go("go movetime 1000");
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  check_search_output(lines, engine.position_line());
  EXPECT_GE(seconds, 1.0 - engine_tick_seconds);
  EXPECT_LT(used.seconds(), 1.5) << seconds << " s";
}

TEST(GoEndToEnd, ClockWithNothingToSpendStillAnswersALegalMove) {
  engine_under_test engine;
  engine.position("position startpos moves d2d4");
  for (const char* go : {"go wtime 1000 btime 1000", "go movetime 0", "go wtime 1 btime 1 movestogo 1"}) {
    const std::vector<std::string> lines = engine.go(go);
    check_search_output(lines, engine.position_line());
    EXPECT_NE(bestmove_of(lines.back()), "a1a1") << go;
  }
}

TEST(GoEndToEnd, ClockThatHasRunOutAnswersWithoutStop) {
  // A GUI's clock a few milliseconds below zero, or a missing own clock: the
  // quickest search, never an endless one.
  engine_under_test engine;
  engine.position("position startpos moves d2d4");  // Black to move
  for (const char* go : {"go btime -5 wtime 1 movestogo 0", "go btime -1 wtime 3 winc 0 binc 0", "go movetime -1",
                         "go movetime 0", "go wtime 0", "go btime 0"}) {
    const processor_meter used;
    const std::vector<std::string> lines = engine.go(go);
    check_search_output(lines, engine.position_line());
    EXPECT_LT(used.seconds(), 5.0) << go;
  }
}

TEST(GoEndToEnd, NodeLimitEndsTheSearchAtTheFirstCheckPastIt) {
  engine_under_test engine;
  engine.position(middlegame);
  const std::vector<std::string> lines = engine.go("go nodes 100000");
  check_search_output(lines, engine.position_line());
  // The closing statistics count the nodes: at least the limit, at most one check
  // interval (10,000 nodes) past it.
  ASSERT_GE(lines.size(), 3u);
  const std::string& statistics = lines[lines.size() - 3];
  ASSERT_TRUE(starts_with(statistics, "info time ")) << statistics;
  const long long nodes = info_field(statistics, "nodes").value_or(0);
  EXPECT_GE(nodes, 100000) << statistics;
  EXPECT_LE(nodes, 110000) << statistics;
  // Even a limit of nothing completes the first iteration.
  const std::vector<std::string> tiny = engine.go("go nodes 1");
  check_search_output(tiny, engine.position_line());
  EXPECT_GE(last_completed_depth(tiny), 1);
}

TEST(GoEndToEnd, InfiniteHoldsTheBestMoveUntilStop) {
  engine_under_test engine;
  engine.position(middlegame);
  engine.send("go infinite");
  const std::vector<std::string> early = engine.collect_for(1500);
  EXPECT_FALSE(any_bestmove(early));
  const processor_meter used;
  engine.send("stop");
  std::vector<std::string> lines = engine.until_bestmove(reply_ms);
  EXPECT_LT(used.seconds(), 1.0) << "searched on after stop";
  lines.insert(lines.begin(), early.begin(), early.end());
  check_search_output(lines, engine.position_line());
}

TEST(GoEndToEnd, InfiniteSearchThatEndsByItselfStillWaitsForStop) {
  // One legal move: the search soon runs out of iterations, and its move still waits.
  engine_under_test engine;
  engine.position("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
  engine.send("go infinite");
  std::vector<std::string> early = engine.until_depth(kelm_test::max_search_depth);
  // Infinite: neither the depth limit of a forced move nor anything else ends it
  // before the deepest iteration, and the move waits past it.
  engine.send("isready");
  EXPECT_TRUE(engine.child().read_until_prefix("readyok", reply_ms, &early));
  EXPECT_FALSE(any_bestmove(early));
  EXPECT_EQ(last_completed_depth(early), kelm_test::max_search_depth);
  engine.send("stop");
  const std::vector<std::string> lines = engine.until_bestmove(reply_ms);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(bestmove_of(lines.back()), "h1g2");
  // A second "stop" has nothing more to release.
  engine.send("stop");
  engine.send("isready");
  const auto after = engine.child().read_line(reply_ms);
  ASSERT_TRUE(after);
  EXPECT_EQ(*after, "readyok");
}

TEST(GoEndToEnd, PonderHoldsUntilPonderhitThenPlaysUnderTheClock) {
  engine_under_test engine;
  engine.position("position startpos moves e2e4 c7c5");
  // 3 s for one move: target and ceiling are both 1.85 s from the start of the search.
  // The engine's statistics, once a second, say when it has pondered for 2 s.
  engine.send("go ponder wtime 3000 btime 3000 movestogo 1");
  std::vector<std::string> early;
  engine.child().read_until(
      [](const std::string& l) { return starts_with(l, "bestmove") || info_field(l, "time").value_or(0) >= 2000; },
      reply_ms, &early);
  EXPECT_FALSE(any_bestmove(early));
  // The pondering time counts: the budget is spent, so the move comes at once. A
  // clock started afresh at "ponderhit" would search another 1.85 s.
  const processor_meter used;
  engine.send("ponderhit");
  std::vector<std::string> lines = engine.until_bestmove(reply_ms);
  EXPECT_LT(used.seconds(), 1.0) << "searched on after ponderhit";
  lines.insert(lines.begin(), early.begin(), early.end());
  check_search_output(lines, engine.position_line());
}

TEST(GoEndToEnd, PonderEndedByStopAnswersAtOnce) {
  engine_under_test engine;
  engine.position("position startpos moves e2e4 c7c5");
  engine.send("go ponder wtime 60000 btime 60000");
  const std::vector<std::string> early = engine.collect_for(800);
  EXPECT_FALSE(any_bestmove(early));
  const processor_meter used;
  engine.send("stop");
  std::vector<std::string> lines = engine.until_bestmove(reply_ms);
  EXPECT_LT(used.seconds(), 1.0) << "searched on after stop";
  lines.insert(lines.begin(), early.begin(), early.end());
  check_search_output(lines, engine.position_line());
}

TEST(GoEndToEnd, IsreadyAndUciDuringASearchAnswerAtOnce) {
  engine_under_test engine;
  engine.position(middlegame);
  engine.send("go infinite");
  std::vector<std::string> seen = engine.until_depth(2);
  // Answered at once: the search runs on meanwhile, and gets little done before the
  // answer (an answer held until some later point would let it search for long).
  const processor_meter for_isready;
  engine.send("isready");
  EXPECT_TRUE(engine.child().read_until_prefix("readyok", reply_ms, &seen));
  EXPECT_LT(for_isready.seconds(), 0.5);
  const processor_meter for_uci;
  engine.send("uci");
  EXPECT_TRUE(engine.child().read_until_prefix("id name ", reply_ms, &seen));
  EXPECT_TRUE(engine.child().read_until_prefix("uciok", reply_ms, &seen));
  EXPECT_LT(for_uci.seconds(), 0.5);
  EXPECT_FALSE(any_bestmove(seen));
  engine.send("stop");
  const std::vector<std::string> lines = engine.until_bestmove(reply_ms);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(lines.back()))) << lines.back();
}

TEST(GoEndToEnd, StopWithNothingRunningPrintsNothing) {
  engine_under_test engine;
  engine.send("stop");
  engine.send("ponderhit");
  engine.send("isready");
  const auto line = engine.child().read_line(reply_ms);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "readyok");
}

TEST(GoEndToEnd, QuitDuringASearchEndsWithoutBestmove) {
  engine_under_test engine;
  engine.position(middlegame);
  engine.send("go infinite");
  engine.until_depth(2);
  engine.send("quit");
  const auto status = engine.child().wait_exit(reply_ms);
  const std::vector<std::string> rest = engine.collect_for(100);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(any_bestmove(rest));
}

TEST(GoEndToEnd, EndOfInputDuringASearchEndsTheProcess) {
  engine_under_test engine;
  engine.position(middlegame);
  engine.send("go infinite");
  engine.until_depth(2);
  engine.child().close_input();
  const auto status = engine.child().wait_exit(reply_ms);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
}

TEST(GoEndToEnd, SingleLegalMoveIsSearchedToDepthFour) {
  engine_under_test engine;
  engine.position("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
  const std::vector<std::string> lines = engine.go("go wtime 600000 btime 600000");
  check_search_output(lines, engine.position_line());
  EXPECT_EQ(last_completed_depth(lines), 4);
  EXPECT_EQ(bestmove_of(lines.back()), "h1g2");
}

// Without a legal move there is nothing to play: every kind of "go" answers
// "bestmove (none)", which GUIs and python-chess read as "no move", never a move code.
TEST(GoEndToEnd, PositionWithoutMovesAnswersNone) {
  struct go_case {
    const char* go;
    const char* ender;  // sent once the search runs: "stop" for the searches that wait for it
  };
  const go_case cases[] = {
      {"go depth 6", nullptr},
      {"go movetime 200", nullptr},
      {"go wtime 60000 btime 60000 winc 1000 binc 1000", nullptr},
      {"go infinite", "stop"},
      {"go ponder wtime 60000 btime 60000", "stop"},
      {"go ponder wtime 60000 btime 60000", "ponderhit"},
  };
  for (const char* program : {"kelm", "kelm_dual"}) {
    engine_under_test engine(program);
    for (const char* position : {
             "position fen rnb1kbnr/pppp1ppp/8/4p3/5PPq/8/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // checkmated
             "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                              // stalemated
         }) {
      for (const go_case& c : cases) {
        engine.position(position);
        engine.send(c.go);
        if (c.ender != nullptr) {
          // The search is under way once "isready" has its answer; only then the ender.
          ASSERT_TRUE(engine.ready()) << c.go;
          engine.send(c.ender);
        }
        const std::vector<std::string> lines = engine.until_bestmove();
        ASSERT_FALSE(lines.empty()) << c.go;
        EXPECT_EQ(lines.back(), "bestmove (none)") << program << ", " << position << ", " << c.go;
      }
    }
  }
}

struct mate_case {
  const char* position;
  const char* go;
  int mate;  // moves, negative when the side to move is mated
};

TEST(GoEndToEnd, MatesAreFoundAndScoredInMoves) {
  const mate_case cases[] = {
      {"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 4", 1},
      {"position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go depth 6", 2},
      {"position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10", "go depth 6", 2},
      {"position fen 6k1/8/8/8/8/8/8/RR4K1 w - - 0 1", "go depth 6", 2},
      {"position fen k7/8/1K6/8/8/8/8/7R w - - 0 1", "go depth 4", 1},
      {"position fen 7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", "go depth 6", 2},
      {"position fen 2k5/8/8/2K5/8/8/8/7R w - - 0 1", "go depth 8", 3},
      {"position fen 6k1/8/8/5K2/8/8/8/R7 w - - 0 1", "go depth 8", 3},
      // The side to move is mated.
      {"position fen 2k5/8/2K5/8/8/8/8/7R b - - 0 1", "go depth 8", -2},
      {"position fen 6k1/8/5K2/8/8/8/8/R7 b - - 0 1", "go depth 8", -2},
  };
  engine_under_test engine;
  for (const mate_case& c : cases) {
    engine.position(c.position);
    const std::vector<std::string> lines = engine.go(c.go);
    check_search_output(lines, engine.position_line());
    const std::string pv = last_pv_line(lines);
    EXPECT_NE(pv.find(" score mate " + std::to_string(c.mate) + " "), std::string::npos)
        << c.position << "\n  " << pv;
  }
}

TEST(GoEndToEnd, MultiPvThreePrintsThreeRankedLines) {
  engine_under_test engine;
  engine.send("setoption name MultiPV value 3");
  engine.position(middlegame);
  const std::vector<std::string> lines = engine.go("go depth 5");
  check_search_output(lines, engine.position_line());
  // The last three principal-variation lines are the final ranking, 1 to 3.
  std::vector<std::string> pvs;
  for (const std::string& line : lines)
    if (starts_with(line, "info multipv ")) pvs.push_back(line);
  ASSERT_GE(pvs.size(), 3u);
  std::vector<std::string> first_moves;
  long long previous = 1 << 30;
  for (std::size_t j = 0; j < 3; ++j) {
    const std::string& line = pvs[pvs.size() - 3 + j];
    EXPECT_EQ(info_field(line, "multipv").value_or(0), static_cast<long long>(j + 1)) << line;
    EXPECT_EQ(info_field(line, "depth").value_or(0), 5) << line;
    const long long value = info_field(line, "cp").value_or(0);
    EXPECT_LE(value, previous) << line;
    previous = value;
    first_moves.push_back(line.substr(line.find(" pv ") + 4, 4));
  }
  EXPECT_NE(first_moves[0], first_moves[1]);
  EXPECT_NE(first_moves[1], first_moves[2]);
  EXPECT_NE(first_moves[0], first_moves[2]);
  EXPECT_EQ(first_moves[0], bestmove_of(lines.back()).substr(0, 4));
}

TEST(GoEndToEnd, MultiPvAboveTheLegalMovesSearchesEveryMove) {
  engine_under_test engine;
  engine.send("setoption name MultiPV value 3");
  // In check with two legal moves, Kg1 and Kh2.
  engine.position("position fen 7k/8/8/8/8/5q2/8/7K w - - 0 1");
  const std::vector<std::string> lines = engine.go("go depth 3");
  check_search_output(lines, engine.position_line());
  for (const std::string& line : lines) EXPECT_EQ(line.find("info multipv 3 "), std::string::npos) << line;
  EXPECT_NE(last_pv_line(lines).find("info multipv 2 "), std::string::npos);
}

TEST(GoEndToEnd, OwnBookAnswersFromTheBookWithoutSearching) {
  KELM_REQUIRE_FILE(book, kelm_test::book_file());
  engine_under_test engine;
  engine.send("setoption name BookFile value " + book);
  engine.position("position fen 8/8/4k3/8/8/8/4P3/4K3 w - - 0 1");  // not in the book: a search
  check_search_output(engine.go("go depth 3"), engine.position_line());
  // Two seconds on the earlier search's clock: a book answer timed by it would say so.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  engine.position("position startpos");
  const std::vector<std::string> lines = engine.go("go wtime 60000 btime 60000");
  check_search_output(lines, engine.position_line());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(line_matches(lines[0], "info multipv 1 depth 1 seldepth 0 score cp 1 time # nodes 0 pv move")) << lines[0];
  // A book answer takes no time, even after an earlier search left its clock running.
  EXPECT_LT(info_field(lines[0], "time").value_or(99999), 1000) << lines[0];
  // "go infinite" never asks the book: it searches, past its first iteration.
  engine.send("go infinite");
  const std::vector<std::string> early = engine.until_depth(2);
  EXPECT_FALSE(any_bestmove(early));
  engine.send("stop");
  const std::vector<std::string> searched = engine.until_bestmove(reply_ms);
  ASSERT_FALSE(searched.empty());
  EXPECT_TRUE(move_is_legal(engine.position_line(), bestmove_of(searched.back())));
  EXPECT_GT(last_completed_depth(early), 1);
}

TEST(GoEndToEnd, CommandsThatMustWaitAreIgnoredDuringASearch) {
  engine_under_test engine;
  engine.position(middlegame);
  engine.send("go infinite");
  for (const char* line : {"position startpos moves e2e4", "setoption name MultiPV value 3", "go depth 1",
                           "ucinewgame", "debug on", "xyzzy", "", "go", "position fen 8/8/8/8/8/8/8/8 w - - 0 1"})
    engine.send(line);
  // "isready" is answered once the lines before it have been read (and ignored).
  engine.send("isready");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.child().read_until_prefix("readyok", reply_ms, &lines));
  lines.pop_back();
  engine.send("stop");
  const std::vector<std::string> rest = engine.until_bestmove(reply_ms);
  lines.insert(lines.end(), rest.begin(), rest.end());
  check_search_output(lines, engine.position_line());
  // Nothing of it took effect: same position, one line, and no second search.
  lines = engine.go("go depth 3");
  check_search_output(lines, engine.position_line());
  for (const std::string& line : lines) EXPECT_EQ(line.find("info multipv 2 "), std::string::npos) << line;
  engine.send("isready");
  const auto next = engine.child().read_line(reply_ms);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, "readyok");
}

TEST(GoEndToEnd, GoLinesOfEveryShapeAnswerALegalMove) {
  // Each line ends by itself or with the "stop" sent after it; either way with a
  // legal move, and the engine stays responsive.
  const char* lines[] = {
      "go wtime abc btime -5",
      "go movestogo 9999999999 wtime 5000 btime 5000",
      "go depth 99999999999",
      "go depth -3",
      "go depth 0",
      "go mate 0",
      "go mate -1",
      "go mate 99999999999",
      "go searchmoves e2e4 zzzz depth 2",
      "go nodes 1000 depth 2",
      "go nodes -99999999999999999999999",
      "go winc 100000000 wtime 100 btime 100",
      "go    depth \t  2   ",
      "go depth 2 infinite",
      "go ponder",
      "go wtime 0 btime 0 winc 0 binc 0 movestogo 1",
      "go movetime -1000",
      "go infinite infinite ponder ponder depth 1",
  };
  engine_under_test engine;
  engine.position("position startpos moves g1f3 d7d5 c2c4");
  for (const char* line : lines) {
    engine.send(line);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine.send("stop");
    const std::vector<std::string> output = engine.until_bestmove(reply_ms);
    SCOPED_TRACE(line);
    check_search_output(output, engine.position_line());
    ASSERT_TRUE(engine.ready());
  }
}

TEST(GoEndToEnd, GoKeywordWithoutItsArgumentEndsTheProcess) {
  for (const char* line : {"go depth", "go wtime 1000 btime", "go movetime", "go nodes"}) {
    engine_under_test engine;
    engine.send(line);
    const auto status = engine.child().wait_exit(reply_ms);
    ASSERT_TRUE(status) << line;
    EXPECT_EQ(*status, 1) << line;
    EXPECT_NE(engine.child().error_text().find("parse_go(): missing argument\n"), std::string::npos) << line;
  }
}

}  // namespace
