// SPDX-License-Identifier: GPL-3.0-or-later
// Odd lines between moves (kelm_match --odd-lines) and the soak script that uses them:
// an engine that answers them as a GUI expects plays on, one that does not loses by a
// fault named after what it did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "match_run.h"
#include "support/paths.h"

namespace {

std::string scripted() { return kelm_test::build_dir() + "/scripted_engine"; }

match_run odd_match(const std::vector<std::string>& behaviour) {
  std::vector<std::string> args;
  for (const char* name : {"name=first", "name=second"}) {
    args.insert(args.end(), {"--engine", scripted(), name});
    for (const std::string& b : behaviour) args.push_back("arg=" + b);
  }
  args.insert(args.end(), {"--games", "2", "--openings", "none", "--tc", "5+0.1", "--max-moves", "30",
                           "--hang-margin", "2000", "--odd-lines", "1", "--odd-out-of-range", "--odd-setoption",
                           "Hash=8"});
  return run_match_runner(args);
}

TEST(OddLines, AnEngineThatAnswersAsAGuiExpectsPlaysOn) {
  const match_run run = odd_match({"--hold"});
  EXPECT_EQ(run.status, 0) << run.text();
  EXPECT_EQ(run.field("status"), "ok") << run.text();
  EXPECT_EQ(run.field("games"), "2");
  EXPECT_NE(run.errors.find(" odd exchanges checked"), std::string::npos) << run.errors;
}

TEST(OddLines, FaultsNameWhatTheEngineDid) {
  const struct {
    const char* what;
    std::vector<std::string> behaviour;
    const char* detail;   // in the game line of the faulty game
    const char* counter;  // the MATCH field that counts it
  } cases[] = {
      {"a ponder search answered before ponderhit or stop", {}, "while pondering", "malformed"},
      {"an answer to a stop or ponderhit while idle", {"--hold", "--stray-answer"}, "without a request",
       "malformed"},
      {"a bestmove doubled", {"--hold", "--double-at", "2"}, "without a request", "malformed"},
      {"no reply to a go", {"--hold", "--silent-at", "3"}, "no bestmove in time", "hangs"},
  };
  for (const auto& c : cases) {
    const match_run run = odd_match(c.behaviour);
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.text();
    EXPECT_EQ(run.field("status"), "faults") << c.what;
    EXPECT_NE(run.field(c.counter), "0") << c.what << "\n" << run.text();
    EXPECT_NE(run.text().find(c.detail), std::string::npos) << c.what << "\n" << run.text();
  }
}

// A short soak of the real programs: self-play and kelm_dual against kelm at 1 s + 0.01 s.
TEST(Soak, ShortRunOfBothPairingsSlow) {
  child_process soak("/bin/bash", {kelm_test::source_dir() + "/tools/soak.sh", "--build", kelm_test::build_dir(),
                                   "--games", "3", "--concurrency", "3", "--tc", "1+0.01", "--odd-lines", "0.2"});
  ASSERT_TRUE(soak.running());
  std::string text, summary;
  while (std::optional<std::string> line = soak.read_line(300000)) {
    text += *line + "\n";
    if (line->rfind("SOAK ", 0) == 0) summary = *line;
  }
  const std::optional<int> status = soak.wait_exit(kelm_test::reply_ms);
  if (!status) soak.kill_now();
  EXPECT_EQ(status.value_or(-1), 0) << text << soak.error_text();
  EXPECT_NE(summary.find("games=6 "), std::string::npos) << text;
  for (const char* clean : {"illegal=0 ", "malformed=0 ", "crashes=0 ", "hangs=0 ", "time_losses=0 ",
                            "failed_runs=0 ", "status=ok"})
    EXPECT_NE(summary.find(clean), std::string::npos) << clean << "\n" << text;
  EXPECT_EQ(summary.find("odd_exchanges=0 "), std::string::npos) << "no odd line was sent\n" << text;
}

}  // namespace
