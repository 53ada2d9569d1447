// SPDX-License-Identifier: GPL-3.0-or-later
// The position command and the perft tool driven as programs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/engine_session.h"
#include "support/child_process.h"
#include "support/paths.h"

namespace {

// Runs the engine and the kelm_bench tool as child processes and judges them by their output lines
// and exit codes. The engine tests send their position commands first, then examine the lines that
// came before the ready reply, and finish with quit and an exit code of 0. The tool tests go
// through run_tool, which reads until no further line comes, then waits for the exit and stores
// the code in status, or -1 if there is none.
std::vector<std::string> run_tool(const std::vector<std::string>& args, int* status) {
  child_process tool(kelm_test::build_dir() + "/kelm_bench", args);
  std::vector<std::string> lines;
  while (auto line = tool.read_line(kelm_test::search_timeout_ms)) lines.push_back(*line);
  auto code = tool.wait_exit(kelm_test::search_timeout_ms);
  *status = code ? *code : -1;
  return lines;
}

}  // namespace

TEST(PositionE2E, BadMovesAreNamedAndTheEngineCarriesOn) {
  auto engine = board_test::start_engine();
  // e1e8 is well formed but illegal, while junk is no move at all, hence the two wordings. g1f3 is
  // dropped with e1e8 and gets no line of its own.
  engine->send("position startpos moves e2e4 e7e5 e1e8 g1f3");
  engine->send("position startpos moves e2e4 e7e5 junk");
  engine->send("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 moves e1e2 e8e7 e2e3 e7");
  auto lines = board_test::lines_before_ready(*engine);
  ASSERT_TRUE(lines.has_value()) << engine->error_text();
  std::vector<std::string> info;
  for (const std::string& l : *lines)
    if (l.rfind("info string", 0) == 0) info.push_back(l);
  EXPECT_EQ(info, (std::vector<std::string>{
                      "info string illegal move e1e8, ignoring it and the moves after it",
                      "info string invalid move junk, ignoring it and the moves after it",
                      "info string invalid move e7, ignoring it and the moves after it",
                  }));
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(board_test::reply_ms), 0);
}

TEST(PositionE2E, GameOfSixThousandPlies) {
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"};
  std::string line = "position startpos moves";
  // The eight moves take knights out and home again, so 6000 plies are 750 whole cycles and end on
  // the starting placement with White to move. That keeps the extra e2e4 legal in the second
  // command.
  for (int i = 0; i < 6000; i++) line += std::string(" ") + cycle[i % 8];
  auto engine = board_test::start_engine();
  // Twice, so that the second command starts over from a full history.
  engine->send(line);
  engine->send(line + " e2e4");
  auto lines = board_test::lines_before_ready(*engine);
  ASSERT_TRUE(lines.has_value()) << engine->error_text();
  for (const std::string& l : *lines) EXPECT_EQ(l.rfind("info string", 0), std::string::npos) << l;
  engine->send("quit");
  EXPECT_EQ(engine->wait_exit(board_test::reply_ms), 0);
}

TEST(PerftTool, CountsAndDivides) {
  int status = 0;
  auto lines = run_tool({"perft", "3", "startpos"}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "nodes 8902");

  // The FEN may come as separate words.
  lines = run_tool({"perft", "3", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R", "w", "KQkq", "-", "0", "1"},
                   &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "nodes 97862");
  lines = run_tool({"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}, &status);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "nodes 2039");

  lines = run_tool({"divide", "2", "startpos"}, &status);
  EXPECT_EQ(status, 0);
  // One line for each of the 20 first moves, plus the total: 20 * 20 = 400.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "b1a3 20");
  EXPECT_EQ(lines[19], "h2h4 20");
  EXPECT_EQ(lines[20], "nodes 400");

  // The black pawn on e2 guards d1 and f1, which leaves the king d2, f2 and the capture on e2. At
  // depth 1 each move counts as one path.
  lines = run_tool({"divide", "1", "4k3/8/8/8/8/8/4p3/4K3 w - - 0 1"}, &status);
  EXPECT_EQ(lines, (std::vector<std::string>{"e1d2 1", "e1e2 1", "e1f2 1", "nodes 3"}));
}

TEST(PerftTool, UsageErrors) {
  int status = 0;
  run_tool({"perft"}, &status);
  EXPECT_EQ(status, 2);
  run_tool({"perft", "x", "startpos"}, &status);
  EXPECT_EQ(status, 2);
  run_tool({"perft", "3"}, &status);
  EXPECT_EQ(status, 2);
}
