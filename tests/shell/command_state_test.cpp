// SPDX-License-Identifier: GPL-3.0-or-later
// Which command acts in which state of the shell flags, line by line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/thread_records.h"
#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace {

// Runs single command lines through command_execute with the four global shell flags forced to a
// chosen state, then checks the flags and the captured output. No search is started to reach a
// state: flags_set writes the globals, and a prepared root line stands for a finished search. The
// table-driven test takes its rows from the list of cases; the tests for options, "uci" and "quit"
// reuse the same fixture. The globals are shared by all tests in the process, so each test sets
// its flags first and the fixture clears them afterwards.
struct shell_flags {
  bool initialised;
  bool running;
  bool hold_requested;
  bool held;

  bool operator==(const shell_flags&) const = default;
};

// Lets a failed EXPECT_EQ name the flags instead of dumping raw bytes. It sits in the namespace of
// shell_flags so that argument-dependent lookup finds it from inside GoogleTest.
std::ostream& operator<<(std::ostream& out, const shell_flags& f) {
  return out << "{initialised " << f.initialised << ", running " << f.running << ", hold_requested "
             << f.hold_requested << ", held " << f.held << "}";
}

// The initialisers follow the field order of shell_flags; all are bool, so a swapped pair would
// still compile.
shell_flags flags_now() { return {engine_initialised, search_running, bestmove_hold_requested, bestmove_held}; }

void flags_set(const shell_flags& f) {
  engine_initialised = f.initialised;
  search_running = f.running;
  bestmove_hold_requested = f.hold_requested;
  bestmove_held = f.held;
}

// Move codes: from-square index x 64 + to-square index (e2 = 12, e4 = 28, e7 = 52, e5 = 36).
constexpr uint16_t e2e4 = 12 * 64 + 28;
// 52 * 64 + 36 = 3364.
constexpr uint16_t e7e5 = 52 * 64 + 36;

constexpr shell_flags fresh{false, false, false, false};
constexpr shell_flags ready{true, false, false, false};
// Left uninitialised on purpose of the check: an "isready" or "position" that wrongly initialised
// during a search would turn the first flag true and fail the comparison.
constexpr shell_flags searching{false, true, false, false};
constexpr shell_flags pondering{true, true, true, false};
constexpr shell_flags holding{true, false, true, true};
constexpr shell_flags holding_fresh{false, false, false, true};

struct state_case {
  // Becomes the test's name suffix, so it must be unique in the list and hold only letters, digits
  // and underscores.
  const char* name;
  shell_flags before;
  const char* line;
  shell_flags after;
  const char* output;  // the whole output, or for a best-move report its last line
};

class CommandState : public ::testing::TestWithParam<state_case> {
 protected:
  // Runs once for each suite, so again for the derived fixture. The thread records must exist
  // before SetUp writes to thread_contexts[0].
  static void SetUpTestSuite() {
    options_load_defaults();
    static_tables_build();
    thread_records_make(1);
  }
  // A held search result: e2e4 with the reply e7e5 expected.
  void SetUp() override {
    root_line& line = thread_contexts[0]->lines[0];
    line.move = e2e4;
    line.value = 20;
    line.bound = 3;
    line.depth = 8;
    line.pv[0] = e2e4;
    line.pv[1] = e7e5;
    line.pv[2] = move_none;
  }
  void TearDown() override { flags_set(fresh); }
};

TEST_P(CommandState, ActsOnlyWhereTheStateAllows) {
  const state_case& c = GetParam();
  flags_set(c.before);
  // command_execute takes a writable buffer, so the literal is copied first.
  std::string line = c.line;
  ::testing::internal::CaptureStdout();
  command_execute(line.data());
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(flags_now(), c.after);
  if (std::strstr(c.output, "bestmove ") != nullptr) {
    // The statistics lines come first; the move itself ends the report.
    ASSERT_GE(output.size(), std::strlen(c.output));
    // Compares only the tail. The expected text starts with a newline, so the move must also begin
    // its own line. The size check above keeps the unsigned subtraction from wrapping.
    EXPECT_EQ(output.substr(output.size() - std::strlen(c.output)), c.output) << output;
    EXPECT_EQ(output.find("bestmove "), output.rfind("bestmove ")) << "one move only: " << output;
  } else {
    // Here the match is exact, so a row with empty output demands silence.
    EXPECT_EQ(output, c.output);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandState,
    ::testing::Values(
        state_case{"IsreadyInitialisesWhenIdle", fresh, "isready", ready, "readyok\n"},
        state_case{"IsreadyDuringSearchOnlyAnswers", searching, "isready", searching, "readyok\n"},
        state_case{"IsreadyWhileHoldingOnlyAnswers", holding_fresh, "isready", holding_fresh, "readyok\n"},
        state_case{"PositionInitialisesWhenIdle", fresh, "position startpos", ready, ""},
        state_case{"PositionDuringSearchIgnored", searching, "position startpos", searching, ""},
        state_case{"PositionWhileHoldingIgnored", holding_fresh, "position startpos", holding_fresh, ""},
        state_case{"PositionWithoutBlankIsNoCommand", fresh, "position", fresh, ""},
        state_case{"GoDuringSearchIgnored", searching, "go infinite", searching, ""},
        state_case{"GoWhileHoldingIgnored", holding_fresh, "go depth 1", holding_fresh, ""},
        state_case{"UcinewgameNeverInitialises", fresh, "ucinewgame", fresh, ""},
        state_case{"UcinewgameAfterInitialisationIsSilent", ready, "ucinewgame", ready, ""},
        state_case{"StopDuringPonderReleasesTheHold", pondering, "stop", {true, true, false, false}, ""},
        state_case{"PonderhitDuringPonderReleasesTheHold", pondering, "ponderhit", {true, true, false, false}, ""},
        state_case{"StopWhileHoldingSendsTheMove", holding, "stop", {true, false, true, false},
                   "\nbestmove e2e4 ponder e7e5\n"},
        state_case{"PonderhitWhileHoldingSendsTheMove", holding, "ponderhit", {true, false, true, false},
                   "\nbestmove e2e4 ponder e7e5\n"},
        state_case{"StopWithTrailingBlankWhileHoldingSendsTheMove", holding, "stop \t", {true, false, true, false},
                   "\nbestmove e2e4 ponder e7e5\n"},
        state_case{"StopWhenIdleIsSilent", ready, "stop", ready, ""},
        state_case{"PonderhitWhenIdleIsSilent", ready, "ponderhit", ready, ""},
        state_case{"DebugIsIgnored", searching, "debug on", searching, ""},
        state_case{"DebugOffIsIgnored", fresh, "debug off", fresh, ""},
        state_case{"WholeLineCommandsAreCaseSensitive", fresh, "ISREADY", fresh, ""},
        state_case{"TrailingBlanksAndTabsAreIgnored", fresh, "isready \t ", ready, "readyok\n"},
        state_case{"PositionWithTrailingBlankIsACommand", fresh, "position startpos ", ready, ""},
        state_case{"WholeLineCommandsTakeNothingAfter", fresh, "isready now", fresh, ""}),
    [](const ::testing::TestParamInfo<state_case>& p) { return std::string(p.param.name); });

// A suite of its own for tests without a parameter; GetParam must not be called in them.
class CommandStateOptions : public CommandState {};

TEST_F(CommandStateOptions, SetoptionOnlyWhenIdle) {
  for (const shell_flags& refused : {searching, pondering, holding}) {
    flags_set(refused);
    std::string line = "setoption name MultiPV value 5";
    command_execute(line.data());
    // Still the default, so the refused line changed nothing.
    EXPECT_STREQ(option_get("MultiPV"), "1") << refused;
  }
  flags_set(fresh);
  std::string line = "setoption name MultiPV value 5";
  command_execute(line.data());
  EXPECT_STREQ(option_get("MultiPV"), "5");
  EXPECT_FALSE(engine_initialised) << "setoption does not build the tables";
  // TearDown resets only the flags; without this, MultiPV would stay 5 for later tests.
  options_load_defaults();
}

TEST_F(CommandStateOptions, UciIsAnsweredInEveryState) {
  for (const shell_flags& state : {fresh, searching, pondering, holding}) {
    flags_set(state);
    std::string line = "uci";
    ::testing::internal::CaptureStdout();
    command_execute(line.data());
    const std::string output = ::testing::internal::GetCapturedStdout();
    // Searching backwards from index 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(output.rfind("id name ", 0), 0u) << state;
    EXPECT_NE(output.find("\nuciok\n"), std::string::npos) << state;
    EXPECT_EQ(flags_now(), state);
  }
}

TEST_F(CommandStateOptions, QuitDuringSearchEndsAtOnceWithStatusZero) {
  flags_set(pondering);
  std::string line = "quit";
  // The command runs in a child process, so its exit does not end the test program.
  EXPECT_EXIT(command_execute(line.data()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
