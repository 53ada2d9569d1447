// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: kelm_bench eval prints the evaluation of a FEN for the side to move.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/deadlines.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "support/paths.h"

namespace {

// The last line kelm_bench eval writes for the FEN (given as separate words, as a shell would).
std::string bench_eval_last_line(const std::string& fen) {
  std::vector<std::string> args{"eval"};
  std::istringstream words(fen);
  for (std::string word; words >> word;) args.push_back(word);
  child_process bench(kelm_test::build_dir() + "/kelm_bench", args);
  EXPECT_TRUE(bench.running());
  std::string last;
  while (auto line = bench.read_line(kelm_test::reply_ms)) last = *line;
  EXPECT_EQ(bench.wait_exit(kelm_test::reply_ms), 0) << bench.error_text();
  return last;
}

TEST(BenchEval, PrintsTheEvaluationForTheSideToMove) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
      "8/k7/8/8/8/P7/P7/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    auto pos = eval_test::from_fen(fen);
    EXPECT_EQ(bench_eval_last_line(fen), "eval " + std::to_string(evaluate(*pos, -30000, 30000, eval_test::tables(0))))
        << fen;
  }
  EXPECT_EQ(bench_eval_last_line("startpos"), "eval 20");
}

}  // namespace
