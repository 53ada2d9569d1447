// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: both programs started over pipes, spoken to as a GUI does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/announced_options.h"
#include "shell/identity.h"
#include "shell/uci_session.h"

namespace {

using kelm_test::announced_option_lines;
using kelm_test::engine_option_line_count;
using kelm_test::reply_ms;
using kelm_test::uci_session;

// Each test starts a fresh engine process, sends it lines over a pipe and compares what it prints
// with exact text. Most tests first read the start-up lines away, since those would otherwise be
// counted as replies. "isready" serves as the marker between steps: whatever earlier commands
// printed must arrive before its "readyok", so an empty list proves they were silent. The expected
// answer to "uci" is built from the identity constants and the announced option lines, which a
// test edits to match what it has set.
std::vector<std::string> expected_uci_reply(const std::vector<std::string>& option_lines) {
  std::vector<std::string> reply = {std::string("id name ") + engine_identity,
                                    std::string("id author ") + engine_authors};
  reply.insert(reply.end(), option_lines.begin(), option_lines.end());
  reply.push_back("uciok");
  return reply;
}

// Lines read from the engine come without their line feed, so one is cut from the banner constants
// before comparing.
std::string without_line_feed(const char* text) {
  std::string line(text);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

class UciProtocol : public ::testing::TestWithParam<const char*> {
 protected:
  // The program is started when the session member is constructed, before this runs. A failed
  // start is reported here and the test body is skipped.
  void SetUp() override { ASSERT_TRUE(session.running()) << "could not start " << GetParam(); }
  // Reads the start-up lines away, so that the test sees replies only.
  void skip_startup() { ASSERT_TRUE(session.lines_before_ready()); }

  uci_session session{GetParam()};
};

TEST_P(UciProtocol, StartupPrintsTheBannerFirstAndReportsMissingBitbases) {
  const auto lines = session.lines_before_ready();
  ASSERT_TRUE(lines);
  const std::vector<std::string> expected = {without_line_feed(banner_line_1), without_line_feed(banner_line_2),
                                             "EgbbProbe not Loaded!"};
  EXPECT_EQ(*lines, expected);
  EXPECT_EQ(session.quit(), 0);
  EXPECT_EQ(session.child().error_text(), "");
}

TEST_P(UciProtocol, UciAnnouncesIdentityAndTheDeclaredOptionsInOrder) {
  skip_startup();
  const auto reply = session.uci();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, expected_uci_reply(announced_option_lines(GetParam())));
  // "isready" is answered at once and nothing else is printed.
  const auto before = session.lines_before_ready();
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->empty());
}

TEST_P(UciProtocol, UciAnnouncesTheStoredValuesAfterSetoption) {
  skip_startup();
  session.send("setoption name MultiPV value 3");
  session.send("setoption name bookfile value c:/my books/main.bin");
  session.send("setoption name NullMove Pruning value Fail High");
  session.send("setoption name Ponder value YES");
  // The search keeps ten lines, so a larger count is stored as ten.
  session.send("setoption name Kelm Lazy Eval Margin value 1000");
  session.send("setoption name threads value 12");
  // The indices below are places in the announced order, so adding or moving an option means
  // changing them too. The line at engine_option_line_count is the first one after the engine's
  // own options.
  std::vector<std::string> options = announced_option_lines(GetParam());
  options[8] = "option name MultiPV type spin default 3 min 1 max 10";
  options[5] = "option name BookFile type string default c:/my books/main.bin";
  options[9] = "option name NullMove Pruning type combo default Fail High var Always var Fail High var Never";
  // The stored text is announced as it was sent, not rewritten to "true".
  options[3] = "option name Ponder type check default YES";
  // Values outside the announced range are kept as sent.
  options[28] = "option name Kelm Lazy Eval Margin type spin default 1000 min 0 max 900";
  options[engine_option_line_count] = "option name Threads type spin default 12 min 1 max 64";
  const auto reply = session.uci();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, expected_uci_reply(options));

  // The engine keeps its earlier settings, so only the MultiPV line of the expected list changes,
  // from 3 to the limit of 10.
  session.send("setoption name MultiPV value 25");
  options[8] = "option name MultiPV type spin default 10 min 1 max 10";
  const auto clamped = session.uci();
  ASSERT_TRUE(clamped);
  EXPECT_EQ(*clamped, expected_uci_reply(options));
}

// The reply must equal the untouched list: setting these two options neither adds a line for them
// nor alters another.
TEST_P(UciProtocol, UnannouncedOptionsAcceptSetoptionButStayUnannounced) {
  skip_startup();
  session.send("setoption name Kelm Exchange Bonus value 35");
  session.send("setoption name Kelm History Threshold value 12");
  const auto reply = session.uci();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, expected_uci_reply(announced_option_lines(GetParam())));
}

TEST_P(UciProtocol, UnknownOrRefusedLinesChangeNothingAndPrintNothing) {
  skip_startup();
  // Several lines are near misses of real commands. "quit now", "Quit" and "QUIT" must not end the
  // program, and "isready now" must not produce a "readyok" of its own.
  for (const char* line : {"setoption name NoSuchOption value 1", "setoption name Hash", "setoption value 3 name Hash",
                           "setoption Hash 64", "setoption name value 64", "debug on", "debug off", "stop",
                           "ponderhit", "ucinewgame", "uci extra", "isready now", "quit now", "Quit",
                           "QUIT", "", "   ", "hello world", "setoption", "position", "stopp"}) {
    session.send(line);
  }
  const auto before = session.lines_before_ready();
  ASSERT_TRUE(before);
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(before->empty()) << "first unexpected line: " << before->front();
  const auto reply = session.uci();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, expected_uci_reply(announced_option_lines(GetParam())));
}

// With the carriage return left in place, "uci\r" would be an unknown command and get no reply,
// and the stored value would no longer be a plain 4.
TEST_P(UciProtocol, CarriageReturnBeforeTheLineFeedIsNotPartOfTheCommand) {
  skip_startup();
  session.send("setoption name MultiPV value 4\r");
  const auto before = session.lines_before_ready();
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->empty());
  session.send("uci\r");
  const auto reply = session.child().read_until_prefix("option name MultiPV", reply_ms);
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, "option name MultiPV type spin default 4 min 1 max 10");
}

TEST_P(UciProtocol, LongLinesAreNeverSplitIntoCommands) {
  skip_startup();
  // 65542 characters are one (unknown) command, not an unknown one and "isready".
  session.send(std::string(65535, 'x') + "isready");
  const auto before = session.lines_before_ready();
  ASSERT_TRUE(before);
  EXPECT_TRUE(before->empty()) << before->front();
  // Beyond 1 MiB the line is dropped whole, and the GUI is told.
  session.send(std::string(3 << 20, 'x') + "isready");
  const auto dropped = session.lines_before_ready();
  ASSERT_TRUE(dropped);
  // This also guards the first half: a "readyok" too many from a split line would be taken as the
  // answer here, and the list would come back without the info string.
  EXPECT_EQ(*dropped, std::vector<std::string>{"info string command line longer than 1048576 characters ignored"});
}

TEST_P(UciProtocol, QuitEndsWithStatusZeroAndPrintsNothingMore) {
  skip_startup();
  session.send("quit");
  // An engine that read on after "quit" would answer this line, and the read below would find
  // "readyok".
  session.send("isready");  // never read
  EXPECT_EQ(session.child().wait_exit(reply_ms), 0);
  EXPECT_FALSE(session.child().read_line(200));
  EXPECT_EQ(session.child().error_text(), "");
}

// A GUI that goes away closes the pipe without sending "quit"; the end of input alone must stop
// the program, with the same status and no output.
TEST_P(UciProtocol, EndOfInputEndsWithStatusZero) {
  skip_startup();
  session.send("setoption name Hash value 32");
  session.child().close_input();
  EXPECT_EQ(session.child().wait_exit(reply_ms), 0);
  EXPECT_FALSE(session.child().read_line(200));
  EXPECT_EQ(session.child().error_text(), "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciProtocol, ::testing::Values("kelm", "kelm_dual"), kelm_test::program_test_name);

}  // namespace
