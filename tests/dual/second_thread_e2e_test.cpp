// End-to-end: kelm_dual's two search threads over pipes. Under ThreadSanitizer a race
// in the child ends it, so these also check the two threads meet race-free.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/search_session.h"

namespace {

using kelm_test::bestmove_of;
using kelm_test::engine_under_test;
using kelm_test::info_field;
using kelm_test::move_is_legal;
using kelm_test::starts_with;

const char middlegame[] = "position fen r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7";

void expect_legal_answer(const std::vector<std::string>& lines, const std::string& position_line) {
  ASSERT_FALSE(lines.empty());
  const std::string best = bestmove_of(lines.back());
  ASSERT_FALSE(best.empty()) << "no bestmove; last line: " << lines.back();
  EXPECT_TRUE(move_is_legal(position_line, best)) << lines.back() << " in " << position_line;
}

TEST(SecondThread, BothThreadsSearchAndTheirNodesAreAddedUp) {
  engine_under_test engine("kelm_dual");
  engine.position(middlegame);
  const std::vector<std::string> lines = engine.go("go depth 7");
  expect_legal_answer(lines, engine.position_line());
  long long main_thread_nodes = 0;
  long long total_nodes = 0;
  for (const std::string& line : lines) {
    if (starts_with(line, "info depth 7 seldepth ")) main_thread_nodes = info_field(line, "nodes").value_or(0);
    if (starts_with(line, "info time ") && line.find(" cpuload ") != std::string::npos)
      total_nodes = info_field(line, "nodes").value_or(0);
  }
  EXPECT_GT(main_thread_nodes, 0);
  EXPECT_GT(total_nodes, main_thread_nodes);  // the second thread searched as well
}

TEST(SecondThread, EverySearchOfALongSeriesIsAnswered) {
  // A start given while the second thread is still finishing the last search must not
  // be lost, or the main thread would wait for it for ever.
  engine_under_test engine("kelm_dual");
  engine.position("position startpos moves e2e4 e7e5");
  for (int i = 0; i < 30; ++i) {
    const std::vector<std::string> lines = engine.go(i % 2 == 0 ? "go depth 2" : "go movetime 20", 20000);
    SCOPED_TRACE(i);
    expect_legal_answer(lines, engine.position_line());
  }
}

TEST(SecondThread, StopEndsBothThreadsOfAnInfiniteSearch) {
  engine_under_test engine("kelm_dual");
  engine.position(middlegame);
  engine.send("go infinite");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  engine.send("stop");
  expect_legal_answer(engine.until_bestmove(10000), engine.position_line());
  // Both threads are idle again: the next search runs normally.
  expect_legal_answer(engine.go("go depth 4"), engine.position_line());
}

TEST(SecondThread, QuitEndsTheProcessWhileIdleOrSearching) {
  {
    engine_under_test engine("kelm_dual");
    engine.send("quit");
    const auto status = engine.child().wait_exit(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
  }
  {
    engine_under_test engine("kelm_dual");
    engine.position(middlegame);
    engine.send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    engine.send("quit");
    const auto status = engine.child().wait_exit(10000);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
  }
}

TEST(SecondThread, ForcedAndAbsentMovesAreAnsweredLegally) {
  engine_under_test engine("kelm_dual");
  engine.position("position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1");
  const std::vector<std::string> forced = engine.go("go depth 10");
  expect_legal_answer(forced, engine.position_line());
  engine.position("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  const std::vector<std::string> none = engine.go("go depth 10");
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(none.back(), "bestmove a1a1");
}

}  // namespace
