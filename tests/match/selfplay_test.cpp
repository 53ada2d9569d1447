// SPDX-License-Identifier: GPL-3.0-or-later
// Short self-play matches of the real engines through the runner: whatever the
// games' results, no engine may play an illegal move, crash, hang or lose on time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_run.h"
#include "support/paths.h"

namespace {

void expect_clean_match(const std::vector<std::string>& programs, int games) {
  KELM_REQUIRE_FILE(book, kelm_test::book_file());
  const std::string book_dir = book.substr(0, book.find_last_of('/'));
  std::vector<std::string> args;
  for (const std::string& program : programs) args.insert(args.end(), {"--engine", kelm_test::build_dir() + "/" + program});
  args.insert(args.end(), {"--book-dir", book_dir, "--games", std::to_string(games), "--concurrency", "2", "--tc",
                           "2+0.05", "--max-moves", "60"});
  const match_run run = run_match_runner(args, 300000);
  EXPECT_EQ(run.status, 0) << run.text();
  EXPECT_EQ(run.field("games"), std::to_string(games)) << run.text();
  for (const char* fault : {"illegal", "malformed", "crashes", "hangs", "time_losses"}) {
    EXPECT_EQ(run.field(fault), "0") << fault << "\n" << run.text();
  }
}

TEST(SelfPlay, KelmAgainstItselfSlow) { expect_clean_match({"kelm"}, 4); }

TEST(SelfPlay, DualAgainstKelmSlow) { expect_clean_match({"kelm_dual", "kelm"}, 2); }

}  // namespace
