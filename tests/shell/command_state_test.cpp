// Which command acts in which state of the shell flags, line by line.
#include <gtest/gtest.h>

#include <string>

#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/startup.h"

namespace {

struct shell_flags {
  bool initialised;
  bool running;
  bool hold_requested;
  bool held;

  bool operator==(const shell_flags&) const = default;
};

std::ostream& operator<<(std::ostream& out, const shell_flags& f) {
  return out << "{initialised " << f.initialised << ", running " << f.running << ", hold_requested "
             << f.hold_requested << ", held " << f.held << "}";
}

shell_flags flags_now() { return {engine_initialised, search_running, bestmove_hold_requested, bestmove_held}; }

void flags_set(const shell_flags& f) {
  engine_initialised = f.initialised;
  search_running = f.running;
  bestmove_hold_requested = f.hold_requested;
  bestmove_held = f.held;
}

constexpr shell_flags fresh{false, false, false, false};
constexpr shell_flags ready{true, false, false, false};
constexpr shell_flags searching{false, true, false, false};
constexpr shell_flags pondering{true, true, true, false};
constexpr shell_flags holding{true, false, true, true};
constexpr shell_flags holding_fresh{false, false, false, true};

struct state_case {
  const char* name;
  shell_flags before;
  const char* line;
  shell_flags after;
  const char* output;  // nullptr: the output is the best-move report, not checked here
};

class CommandState : public ::testing::TestWithParam<state_case> {
 protected:
  static void SetUpTestSuite() {
    options_load_defaults();
    static_tables_build();
  }
  void TearDown() override { flags_set(fresh); }
};

TEST_P(CommandState, ActsOnlyWhereTheStateAllows) {
  const state_case& c = GetParam();
  flags_set(c.before);
  std::string line = c.line;
  ::testing::internal::CaptureStdout();
  command_execute(line.data());
  const std::string output = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(flags_now(), c.after);
  if (c.output != nullptr) {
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
        state_case{"GoAloneIsNoCommand", fresh, "go", fresh, ""},
        state_case{"GoDuringSearchIgnored", searching, "go infinite", searching, ""},
        state_case{"GoWhileHoldingIgnored", holding_fresh, "go depth 1", holding_fresh, ""},
        state_case{"UcinewgameNeverInitialises", fresh, "ucinewgame", fresh, ""},
        state_case{"UcinewgameAfterInitialisationIsSilent", ready, "ucinewgame", ready, ""},
        state_case{"StopDuringPonderReleasesTheHold", pondering, "stop", {true, true, false, false}, ""},
        state_case{"PonderhitDuringPonderReleasesTheHold", pondering, "ponderhit", {true, true, false, false}, ""},
        state_case{"StopWhileHoldingSendsTheMove", holding, "stop", {true, false, true, false}, nullptr},
        state_case{"PonderhitWhileHoldingSendsTheMove", holding, "ponderhit", {true, false, true, false}, nullptr},
        state_case{"StopWhenIdleIsSilent", ready, "stop", ready, ""},
        state_case{"PonderhitWhenIdleIsSilent", ready, "ponderhit", ready, ""},
        state_case{"DebugIsIgnored", searching, "debug on", searching, ""},
        state_case{"DebugOffIsIgnored", fresh, "debug off", fresh, ""},
        state_case{"WholeLineCommandsAreCaseSensitive", fresh, "ISREADY", fresh, ""},
        state_case{"WholeLineCommandsTakeNothingAfter", fresh, "isready ", fresh, ""}),
    [](const ::testing::TestParamInfo<state_case>& p) { return std::string(p.param.name); });

class CommandStateOptions : public CommandState {};

TEST_F(CommandStateOptions, SetoptionOnlyWhenIdle) {
  for (const shell_flags& refused : {searching, pondering, holding}) {
    flags_set(refused);
    std::string line = "setoption name MultiPV value 5";
    command_execute(line.data());
    EXPECT_STREQ(option_get("MultiPV"), "1") << refused;
  }
  flags_set(fresh);
  std::string line = "setoption name MultiPV value 5";
  command_execute(line.data());
  EXPECT_STREQ(option_get("MultiPV"), "5");
  EXPECT_FALSE(engine_initialised) << "setoption does not build the tables";
  options_load_defaults();
}

TEST_F(CommandStateOptions, UciIsAnsweredInEveryState) {
  for (const shell_flags& state : {fresh, searching, pondering, holding}) {
    flags_set(state);
    std::string line = "uci";
    ::testing::internal::CaptureStdout();
    command_execute(line.data());
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("id name ", 0), 0u) << state;
    EXPECT_NE(output.find("\nuciok\n"), std::string::npos) << state;
    EXPECT_EQ(flags_now(), state);
  }
}

TEST_F(CommandStateOptions, QuitDuringSearchEndsAtOnceWithStatusZero) {
  flags_set(pondering);
  std::string line = "quit";
  EXPECT_EXIT(command_execute(line.data()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
