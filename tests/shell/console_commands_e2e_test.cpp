// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the commands for a user at the terminal, "d", "go perft N" and "help", typed
// to the real programs over pipes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/uci_session.h"
#include "support/paths.h"

namespace {

using kelm_test::uci_session;

// Sized for a loaded two-core machine and the sanitizer builds.
constexpr int wait_ms = 60000;

// The lines a command prints: those before the "readyok" of an "isready" sent after it.
std::vector<std::string> reply_to(uci_session& engine, const std::string& command) {
  engine.send(command);
  auto lines = engine.lines_before_ready();
  EXPECT_TRUE(lines.has_value()) << command << ": no readyok";
  return lines.value_or(std::vector<std::string>{});
}

// The text after `prefix` on the first line that starts with it, or "(none)".
std::string field(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return "(none)";
}

class ConsoleCommands : public ::testing::TestWithParam<const char*> {};

// The program under test, past its banner.
std::unique_ptr<uci_session> started(const char* program) {
  auto engine = std::make_unique<uci_session>(program);
  EXPECT_TRUE(engine->lines_before_ready().has_value());
  return engine;
}

struct fen_case {
  bool chess960;
  const char* position;  // the "position" command's arguments
  const char* fen;       // what "d" shows
};

TEST_P(ConsoleCommands, BoardShowsTheFenOfThePositionAfterItsMoves) {
  const fen_case cases[] = {
      {false, "startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      // A double step a pawn can take en passant, the clock reset by it, the move number up.
      {false, "startpos moves e2e4 g8f6 e4e5 d7d5",
       "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3"},
      // A king move loses both rights; the clock counts the quiet moves.
      {false, "fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 4 20 moves e8d8 a1b1",
       "r2k3r/8/8/8/8/8/8/1R2K2R b K - 6 21"},
      // Chess960: the rights keep their rook letters; an inner rook is named by its file.
      {true, "fen rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w HAha - 0 1 moves b1a1",
       "rk4rr/pppppppp/8/8/8/8/PPPPPPPP/2KR2RR b kq - 1 1"},
      {true, "fen 1rkr2r1/pppppppp/8/8/8/8/PPPPPPPP/1RKR2R1 w GBgb - 0 9",
       "1rkr2r1/pppppppp/8/8/8/8/PPPPPPPP/1RKR2R1 w KQkq - 0 9"},
      {true, "fen 1rkr1rr1/pppppppp/8/8/8/8/PPPPPPPP/1RKR1RR1 w FBfb - 0 9",
       "1rkr1rr1/pppppppp/8/8/8/8/PPPPPPPP/1RKR1RR1 w FQfq - 0 9"},
  };
  for (const fen_case& c : cases) {
    auto session = started(GetParam());
    uci_session& engine = *session;
    engine.send(std::string("setoption name UCI_Chess960 value ") + (c.chess960 ? "true" : "false"));
    engine.send(std::string("position ") + c.position);
    const auto lines = reply_to(engine, "d");
    EXPECT_EQ(field(lines, "FEN: "), c.fen) << c.position;
    // The FEN shown sets up the same position again, key and all.
    engine.send(std::string("position fen ") + c.fen);
    EXPECT_EQ(field(reply_to(engine, "d"), "Key: "), field(lines, "Key: ")) << c.position;
    EXPECT_EQ(engine.quit(), 0);
  }
}

TEST_P(ConsoleCommands, BoardShowsTheDiagramAndTheCheckers) {
  auto session = started(GetParam());
  uci_session& engine = *session;
  engine.send("position startpos moves e2e4 e7e5 d1h5 b8c6 h5f7");
  auto lines = reply_to(engine, "d");
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[1], "8 | r . b q k b n r |");
  EXPECT_EQ(lines[2], "7 | p p p p . Q p p |");
  EXPECT_EQ(lines[8], "1 | R N B . K B N R |");
  EXPECT_EQ(field(lines, "Checkers: "), "Qf7");
  EXPECT_EQ(field(lines, "Key: ").size(), 16u);
  // Two checkers at once, and none at the start.
  engine.send("position fen 4k3/8/8/8/8/8/4r3/1b2K3 w - - 0 1");
  EXPECT_EQ(field(reply_to(engine, "d"), "Checkers: "), "Re2");
  engine.send("position fen 4k3/8/8/8/8/5n2/8/r3K3 w - - 0 1");
  const std::string both = field(reply_to(engine, "d"), "Checkers: ");
  EXPECT_TRUE(both == "Nf3 Ra1" || both == "Ra1 Nf3") << both;
  engine.send("position startpos");
  EXPECT_EQ(field(reply_to(engine, "d"), "Checkers: "), "(none)");
  EXPECT_EQ(engine.quit(), 0);
}

// The reply to "go perft N" in the position, up to its "Nodes searched: " line.
std::vector<std::string> perft_reply(uci_session& engine, const std::string& position, int depth) {
  engine.send("position " + position);
  engine.send("go perft " + std::to_string(depth));
  std::vector<std::string> lines;
  EXPECT_TRUE(engine.child().read_until_prefix("Nodes searched: ", wait_ms, &lines)) << position;
  return lines;
}

// "go perft N" answers at once with its count, and no "bestmove".
TEST_P(ConsoleCommands, PerftFromTheStartPosition) {
  auto session = started(GetParam());
  uci_session& engine = *session;
  const auto lines = perft_reply(engine, "startpos", 4);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines.back(), "Nodes searched: 197281");
  EXPECT_EQ(lines[20], "");
  long long sum = 0;
  for (int i = 0; i < 20; ++i) {
    const auto colon = lines[i].find(": ");
    ASSERT_NE(colon, std::string::npos) << lines[i];
    sum += std::stoll(lines[i].substr(colon + 2));
  }
  EXPECT_EQ(sum, 197281);
  EXPECT_EQ(field(lines, "a2a3: "), "8457");
  // Nothing further: no best move, and the engine reads the next command.
  const auto after = engine.lines_before_ready();
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(after->empty()) << after->front();
  EXPECT_EQ(engine.quit(), 0);
}

// The same split by first move as "kelm_bench divide", in a Chess960 position of the test data.
TEST_P(ConsoleCommands, PerftInChess960AgreesWithTheDataAndTheTool) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file("chess960_perft.epd"));
  std::ifstream data(path);
  std::string record;
  ASSERT_TRUE(std::getline(data, record));
  const std::string fen = record.substr(0, record.find(" ;"));
  const auto d3 = record.find(";D3 ");
  ASSERT_NE(d3, std::string::npos);
  const std::string expected = record.substr(d3 + 4, record.find(' ', d3 + 4) - d3 - 4);

  auto session = started(GetParam());
  uci_session& engine = *session;
  engine.send("setoption name UCI_Chess960 value true");
  const auto lines = perft_reply(engine, "fen " + fen, 3);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Nodes searched: " + expected) << fen;
  EXPECT_EQ(engine.quit(), 0);

  std::vector<std::string> args{"divide", "--chess960", "3"};
  std::istringstream words(fen);
  for (std::string word; words >> word;) args.push_back(word);
  child_process tool(kelm_test::build_dir() + "/kelm_bench", args);
  std::vector<std::string> divided;
  while (auto line = tool.read_line(wait_ms)) divided.push_back(*line);
  EXPECT_EQ(tool.wait_exit(wait_ms), 0);
  ASSERT_EQ(divided.size() + 1, lines.size());
  EXPECT_EQ(divided.back(), "nodes " + expected);
  for (std::size_t i = 0; i + 1 < divided.size(); ++i) {
    std::string tool_line = divided[i];
    tool_line.replace(tool_line.find(' '), 1, ": ");
    EXPECT_EQ(lines[i], tool_line);
  }
}

TEST_P(ConsoleCommands, PerftWithoutAUsableDepthSaysSoAndSearchesNothing) {
  auto session = started(GetParam());
  uci_session& engine = *session;
  for (const char* line : {"go perft", "go perft 0", "go perft -2", "go perft 21"}) {
    const auto lines = reply_to(engine, line);
    ASSERT_EQ(lines.size(), 1u) << line;
    EXPECT_EQ(lines[0], "info string go perft needs a depth from 1 to 20") << line;
  }
  EXPECT_EQ(engine.quit(), 0);
}

// During a search the commands are ignored, as "position" is; the search goes on.
TEST_P(ConsoleCommands, IgnoredWhileASearchRuns) {
  auto session = started(GetParam());
  uci_session& engine = *session;
  engine.send("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  engine.send("go infinite");
  ASSERT_TRUE(engine.child().read_until_prefix("info", wait_ms));
  for (const char* command : {"d", "eval", "help", "go perft 2"}) engine.send(command);
  engine.send("isready");
  std::vector<std::string> lines;
  ASSERT_TRUE(engine.child().read_until([](const std::string& l) { return l == "readyok"; }, wait_ms, &lines));
  engine.send("stop");
  ASSERT_TRUE(engine.child().read_until_prefix("bestmove ", wait_ms, &lines));
  for (const std::string& line : lines)
    EXPECT_TRUE(line.rfind("info ", 0) == 0 || line == "readyok" || line.rfind("bestmove ", 0) == 0) << line;
  // Idle again, they answer.
  EXPECT_EQ(field(reply_to(engine, "d"), "FEN: "), "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
  EXPECT_EQ(engine.quit(), 0);
}

TEST_P(ConsoleCommands, HelpListsTheCommandsAndUciOffersNone) {
  auto session = started(GetParam());
  uci_session& engine = *session;
  const auto lines = reply_to(engine, "help");
  for (const char* command : {"  d ", "  eval ", "  go perft N ", "  help "}) {
    bool listed = false;
    for (const std::string& line : lines) listed |= line.rfind(command, 0) == 0;
    EXPECT_TRUE(listed) << command;
  }
  const auto uci = engine.uci();
  ASSERT_TRUE(uci.has_value());
  for (const std::string& line : *uci) {
    EXPECT_EQ(line.find("perft"), std::string::npos) << line;
    EXPECT_EQ(line.find("help"), std::string::npos) << line;
  }
  EXPECT_EQ(engine.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ConsoleCommands, ::testing::Values("kelm", "kelm_dual"),
                         kelm_test::program_test_name);

}  // namespace
