// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: kelm_dual's two search threads over pipes, watched through the processor
// time the system counts for each thread and their states. Under ThreadSanitizer a race
// in the child ends it, so these also check the two threads meet race-free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dual/engine_checks.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"
#include "support/search_session.h"
#include "support/thread_activity.h"

namespace {

using dual_test::expect_clean_quit;
using dual_test::expect_one_legal_answer;
using dual_test::middlegame;
using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::final_statistics;
using kelm_test::helper_ticks;
using kelm_test::idle_fault;
using kelm_test::info_field;
using kelm_test::reply_ms;
using kelm_test::starts_with;

// The main thread's line at the end of depth 7 counts its own nodes; the statistics
// that follow count both threads'. Which thread finishes depth 7 first is up to the
// scheduler: when the second one does, the main thread never reports the depth, so
// the search is repeated, afresh, until the main thread has.
TEST(SecondThread, BothThreadsSearchAndTheirNodesAreAddedUp) {
  engine_under_test engine("kelm_dual");
  engine.position(middlegame);
  long long main_thread_nodes = 0;
  long long total_nodes = 0;
  for (int attempt = 0; attempt < 20 && main_thread_nodes == 0; ++attempt) {
    engine.send("ucinewgame");
    const std::vector<std::string> lines = engine.go("go depth 7");
    expect_one_legal_answer(lines, engine.position_line());
    for (const std::string& line : lines) {
      if (starts_with(line, "info depth 7 seldepth ")) main_thread_nodes = info_field(line, "nodes").value_or(0);
      if (starts_with(line, "info time ") && line.find(" cpuload ") != std::string::npos)
        total_nodes = info_field(line, "nodes").value_or(0);
    }
  }
  ASSERT_GT(main_thread_nodes, 0) << "the main thread never finished depth 7 first";
  EXPECT_GT(total_nodes, main_thread_nodes);  // the second thread searched as well
}

TEST(SecondThread, EverySearchOfALongSeriesIsAnswered) {
  // A start given while the second thread is still finishing the last search must not
  // be lost, or the main thread would wait for it for ever.
  engine_under_test engine("kelm_dual");
  engine.position("position startpos moves e2e4 e7e5");
  for (int i = 0; i < 30; ++i) {
    const std::vector<std::string> lines = engine.go(i % 2 == 0 ? "go depth 2" : "go movetime 20");
    SCOPED_TRACE(i);
    expect_one_legal_answer(lines, engine.position_line());
  }
}

// While "go infinite" runs the second thread uses the processor; "stop" brings the
// best move, and from then on both threads wait: the second one has stopped as well.
TEST(SecondThread, StopEndsBothThreadsOfAnInfiniteSearch) {
  engine_under_test engine("kelm_dual");
  engine.position(middlegame);
  // Five ticks are 50 ms of search, far more than waking up costs.
  ASSERT_NO_FATAL_FAILURE(dual_test::expect_second_thread_searches_until_stop(engine, 5));
  EXPECT_EQ(idle_fault(kelm_test::engine_child_pid()), "") << "after bestmove";

  // Both threads are idle again: the next search runs normally.
  expect_one_legal_answer(engine.go("go depth 4"), engine.position_line());
  expect_clean_quit(engine);
}

// An infinite search that has run out of iterations holds its best move; "stop"
// releases it at once, with both threads long finished.
TEST(SecondThread, StopAfterAnInfiniteSearchRanOutOfDepth) {
  engine_under_test engine("kelm_dual");
  engine.position("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
  engine.send("go infinite");
  std::vector<std::string> lines = engine.until_depth(kelm_test::max_search_depth);
  EXPECT_EQ(dual_test::count_starting(lines, "bestmove"), 0) << "an infinite search answered before stop";
  engine.send("stop");
  const std::vector<std::string> rest = engine.until_bestmove(reply_ms);
  lines.insert(lines.end(), rest.begin(), rest.end());
  expect_one_legal_answer(lines, engine.position_line());
  expect_clean_quit(engine);
}

struct quit_case {
  const char* name;
  std::vector<std::string> before;  // lines sent after the first "isready"
  bool until_bestmove;              // "quit" follows the answer to them, else their first depth
};

// Test names in place of raw bytes in the test listing.
void PrintTo(const quit_case& c, std::ostream* out) { *out << c.name; }

class QuitWhile : public ::testing::TestWithParam<quit_case> {};

// "quit" ends the process at once with status 0, whatever the second thread is doing.
TEST_P(QuitWhile, EndsTheProcessPromptly) {
  engine_under_test engine("kelm_dual");
  for (const std::string& line : GetParam().before) engine.send(line);
  if (GetParam().until_bestmove)
    engine.until_bestmove();
  else if (!GetParam().before.empty())
    engine.until_depth(2);
  engine.send("quit");
  EXPECT_EQ(engine.child().wait_exit(reply_ms), 0);
  EXPECT_EQ(engine.child().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, QuitWhile,
    ::testing::Values(
        quit_case{"IdleSecondThreadWaiting", {}, false},
        quit_case{"AfterASearch", {"position startpos", "go depth 5"}, true},
        quit_case{"DuringInfiniteSearch", {"position startpos", "go infinite"}, false},
        quit_case{"WhilePondering", {"position startpos moves e2e4", "go ponder wtime 60000 btime 60000"}, false},
        quit_case{"DuringTimedSearch", {"position startpos", "go wtime 600000 btime 600000"}, false}),
    [](const ::testing::TestParamInfo<quit_case>& p) { return p.param.name; });

// Before the one-time initialisation there is no second thread yet.
TEST(SecondThread, QuitBeforeTheSecondThreadExists) {
  const scratch_dir directory;
  child_process engine(kelm_test::build_dir() + "/kelm_dual", {}, directory.path());
  engine.send("uci");
  ASSERT_TRUE(engine.read_until_prefix("uciok", reply_ms));
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(reply_ms), 0);
  EXPECT_EQ(engine.error_text(), "");
}

TEST(SecondThread, ForcedAndAbsentMovesAreAnsweredLegally) {
  engine_under_test engine("kelm_dual");
  engine.position("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
  const std::vector<std::string> forced = engine.go("go depth 10");
  expect_one_legal_answer(forced, engine.position_line());
  engine.position("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  const std::vector<std::string> none = engine.go("go depth 10");
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(none.back(), "bestmove (none)");
}

struct play_case {
  const char* name;
  const char* position_line;
  const char* go_line;
  const char* expected;  // the only acceptable answer, or nullptr: any legal move
};

void PrintTo(const play_case& c, std::ostream* out) { *out << c.name; }

class DualPlays : public ::testing::TestWithParam<play_case> {};

TEST_P(DualPlays, AnswersWithALegalMove) {
  const play_case& c = GetParam();
  engine_under_test engine("kelm_dual");
  engine.position(c.position_line);
  const std::vector<std::string> lines = engine.go(c.go_line);
  expect_one_legal_answer(lines, engine.position_line());
  if (c.expected != nullptr) {
    EXPECT_EQ(bestmove_of(lines.back()), c.expected);
  }
  expect_clean_quit(engine);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DualPlays,
    ::testing::Values(
        play_case{"OpeningClock", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
                  "go wtime 3000 btime 3000 winc 100 binc 100", nullptr},
        play_case{"MateInOne", "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                  "go depth 6", "h5f7"},
        play_case{"PawnEnding", "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "go depth 14", nullptr}),
    [](const ::testing::TestParamInfo<play_case>& p) { return p.param.name; });

// A book move is sent without a search: the second thread is not woken, so it uses no
// processor time and the statistics count no node. A search out of the book before
// it shows that the thread is seen working when it does search (and leaves it root
// moves that it would search again if the book move woke it); the thread is asleep
// again before the book move is asked for.
TEST(SecondThread, BookMoveLeavesTheSecondThreadAsleep) {
  KELM_REQUIRE_FILE(book, kelm_test::book_file());
  engine_under_test engine("kelm_dual");
  engine.send("setoption name BookFile value " + book);
  ASSERT_TRUE(engine.ready());
  const pid_t pid = kelm_test::engine_child_pid();
  engine.position("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  ASSERT_NO_FATAL_FAILURE(dual_test::expect_second_thread_searches_until_stop(engine, 3));
  ASSERT_EQ(idle_fault(pid), "") << "after the search";
  const long after_search = helper_ticks(pid, 1);

  engine.position("position startpos");
  const std::vector<std::string> lines = engine.go("go wtime 60000 btime 60000");
  expect_one_legal_answer(lines, engine.position_line());
  EXPECT_EQ(info_field(final_statistics(lines), "nodes").value_or(-1), 0) << final_statistics(lines);
  EXPECT_EQ(idle_fault(pid), "") << "after the book move";
  EXPECT_LE(helper_ticks(pid, 1) - after_search, 1) << "the second thread ran for a book move";
  expect_clean_quit(engine);
}

}  // namespace
