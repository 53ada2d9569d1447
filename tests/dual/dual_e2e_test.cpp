// kelm_dual driven over pipes as a GUI drives it: it plays legal moves, both search
// threads stop with "stop" and "quit", a book move leaves the second thread asleep,
// and the final statistics count the nodes of both threads.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "dual/engine_process.h"
#include "shell/position_command.h"
#include "shell/startup.h"
#include "support/paths.h"

namespace {

using dual_test::bestmove_of;
using dual_test::engine_process;
using dual_test::info_field;
using dual_test::reply_ms;

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Whether `text` is a legal move after the "position ..." line.
bool legal_after(const std::string& position_line, const std::string& text) {
  position pos;
  std::string line = position_line;
  position_command_apply_to(pos, line.data());
  move_list legal;
  movegen_legal(legal, pos);
  for (int i = 0; i < legal.count; ++i) {
    char word[8];
    move_to_text(legal.moves[i], word, sizeof word);
    if (text == word) return true;
  }
  return false;
}

// The statistics line sent just before "bestmove".
std::string final_statistics(const std::vector<std::string>& lines) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i].rfind("info time ", 0) == 0) return lines[i];
  return "";
}

class DualEngine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { static_tables_build(); }

  // Ends the session and checks that it ended cleanly (a sanitizer report would not).
  static void expect_clean_quit(engine_process& engine) {
    engine.send("quit");
    EXPECT_EQ(engine.child().wait_exit(reply_ms), 0);
    EXPECT_EQ(engine.child().error_text(), "");
  }
};

struct play_case {
  const char* name;
  const char* position_line;
  const char* go_line;
  const char* expected;  // the only acceptable answer, or nullptr: any legal move
};

// Test names in place of raw bytes in the test listing.
void PrintTo(const play_case& c, std::ostream* out) { *out << c.name; }

class DualPlays : public DualEngine, public ::testing::WithParamInterface<play_case> {};

TEST_P(DualPlays, AnswersWithALegalMove) {
  const play_case& c = GetParam();
  engine_process engine;
  ASSERT_TRUE(engine.ready());
  engine.send(c.position_line);
  engine.send(c.go_line);
  const auto lines = engine.lines_to_bestmove();
  ASSERT_TRUE(lines) << "no bestmove";
  const std::string best = bestmove_of(lines->back());
  EXPECT_TRUE(legal_after(c.position_line, best)) << lines->back();
  if (c.expected != nullptr) {
    EXPECT_EQ(best, c.expected);
  }
  expect_clean_quit(engine);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DualPlays,
    ::testing::Values(
        play_case{"StartDepth", "position startpos", "go depth 8", nullptr},
        play_case{"OpeningClock", "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6",
                  "go wtime 3000 btime 3000 winc 100 binc 100", nullptr},
        play_case{"MateInOne", "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                  "go depth 6", "h5f7"},
        play_case{"InCheck", "position fen 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "go movetime 300", "e1d2"},
        play_case{"PawnEnding", "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "go depth 14", nullptr}),
    [](const ::testing::TestParamInfo<play_case>& p) { return p.param.name; });

// Thread 0's figure on the closing "info depth" line is all one thread searched;
// kelm_dual's final statistics add the second thread's nodes to it.
TEST_F(DualEngine, FinalStatisticsAddTheSecondThreadsNodes) {
  for (const char* program : {"kelm", "kelm_dual"}) {
    SCOPED_TRACE(program);
    engine_process engine(program);
    ASSERT_TRUE(engine.ready());
    engine.send("position startpos moves d2d4 g8f6 c2c4 e7e6");
    engine.send("go depth 9");
    const auto lines = engine.lines_to_bestmove();
    ASSERT_TRUE(lines);
    long long main_thread_nodes = -1;
    for (const std::string& line : *lines)
      if (line.rfind("info depth 9 seldepth ", 0) == 0) main_thread_nodes = info_field(line, "nodes");
    const long long total = info_field(final_statistics(*lines), "nodes");
    ASSERT_GT(main_thread_nodes, 0);
    if (std::string(program) == "kelm") {
      EXPECT_EQ(total, main_thread_nodes);
    } else {
      EXPECT_GT(total, main_thread_nodes);
    }
    expect_clean_quit(engine);
  }
}

// While "go infinite" runs both threads use the processor; "stop" brings the best
// move, and from then on neither does: the second thread has stopped too.
TEST_F(DualEngine, StopDuringInfiniteEndsBothThreads) {
  engine_process engine;
  ASSERT_TRUE(engine.ready());
  const long idle = engine.second_thread_ticks();
  ASSERT_GE(idle, 0) << "second search thread not found";
  engine.send("position startpos moves e2e4 c7c5");
  engine.send("go infinite");
  pause_ms(1000);
  EXPECT_GE(engine.second_thread_ticks() - idle, 5) << "the second thread is not searching";
  engine.send("stop");
  const auto lines = engine.lines_to_bestmove();
  ASSERT_TRUE(lines);
  EXPECT_TRUE(legal_after("position startpos moves e2e4 c7c5", bestmove_of(lines->back())));

  const long process_after_stop = engine.process_ticks();
  const long second_after_stop = engine.second_thread_ticks();
  pause_ms(500);
  EXPECT_LE(engine.second_thread_ticks() - second_after_stop, 1);
  EXPECT_LE(engine.process_ticks() - process_after_stop, 10) << "something still searches after bestmove";

  // The stopped thread takes part in the next search.
  engine.send("go depth 6");
  ASSERT_TRUE(engine.lines_to_bestmove());
  expect_clean_quit(engine);
}

// Stop while the best move is held after a finished "go infinite": nothing is left to
// stop, the held move comes at once.
TEST_F(DualEngine, StopAfterAnInfiniteSearchRanOutOfDepth) {
  engine_process engine;
  ASSERT_TRUE(engine.ready());
  engine.send("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
  engine.send("go infinite");
  pause_ms(1500);
  engine.send("stop");
  const auto lines = engine.lines_to_bestmove();
  ASSERT_TRUE(lines);
  EXPECT_TRUE(legal_after("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1", bestmove_of(lines->back())));
  expect_clean_quit(engine);
}

struct quit_case {
  const char* name;
  std::vector<std::string> before;  // lines sent before "quit"
};

// Test names in place of raw bytes in the test listing.
void PrintTo(const quit_case& c, std::ostream* out) { *out << c.name; }

class DualQuit : public DualEngine, public ::testing::WithParamInterface<quit_case> {};

// "quit" ends the process at once with status 0, whatever the second thread is doing.
TEST_P(DualQuit, EndsTheProcessPromptly) {
  engine_process engine;
  for (const std::string& line : GetParam().before) engine.send(line);
  if (!GetParam().before.empty()) pause_ms(500);
  engine.send("quit");
  EXPECT_EQ(engine.child().wait_exit(5000), 0);
  EXPECT_EQ(engine.child().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    States, DualQuit,
    ::testing::Values(quit_case{"BeforeInitialisation", {}},
                      quit_case{"IdleSecondThreadWaiting", {"isready"}},
                      quit_case{"AfterASearch", {"position startpos", "go depth 5"}},
                      quit_case{"DuringInfiniteSearch", {"position startpos", "go infinite"}},
                      quit_case{"WhilePondering", {"position startpos moves e2e4", "go ponder wtime 60000 btime 60000"}},
                      quit_case{"DuringTimedSearch", {"position startpos", "go wtime 600000 btime 600000"}}),
    [](const ::testing::TestParamInfo<quit_case>& p) { return p.param.name; });

// A book move is sent without a search: the second thread is not woken, so it uses no
// processor time and the statistics count no node. A search out of the book before
// it shows that the thread is seen working when it does search (and leaves it root
// moves that it would search again if the book move woke it).
TEST_F(DualEngine, BookMoveLeavesTheSecondThreadAsleep) {
  KELM_REQUIRE_SHARED(book, "performance.bin");
  engine_process engine;
  engine.send("setoption name BookFile value " + book);
  ASSERT_TRUE(engine.ready());
  const long before_search = engine.second_thread_ticks();
  ASSERT_GE(before_search, 0) << "second search thread not found";

  engine.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  engine.send("go movetime 500");
  ASSERT_TRUE(engine.lines_to_bestmove());
  const long after_search = engine.second_thread_ticks();
  EXPECT_GE(after_search - before_search, 3) << "a real search did not wake the second thread";

  engine.send("position startpos");
  engine.send("go wtime 60000 btime 60000");
  const auto lines = engine.lines_to_bestmove();
  ASSERT_TRUE(lines);
  EXPECT_TRUE(legal_after("position startpos", bestmove_of(lines->back())));
  EXPECT_EQ(info_field(final_statistics(*lines), "nodes"), 0) << final_statistics(*lines);
  pause_ms(500);
  EXPECT_LE(engine.second_thread_ticks() - after_search, 1) << "the second thread ran for a book move";
  expect_clean_quit(engine);
}

}  // namespace
