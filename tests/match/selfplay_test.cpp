// Short self-play matches of the real engines through the runner: whatever the
// games' results, no engine may play an illegal move, crash, hang or lose on time.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "support/paths.h"

namespace {

// Runs kelm_match and returns the fields of its closing MATCH line, with its exit status as "exit".
std::map<std::string, std::string> match_fields(const std::vector<std::string>& args, std::string& output) {
  std::map<std::string, std::string> fields;
  child_process runner(kelm_test::build_dir() + "/kelm_match", args);
  std::string last;
  while (std::optional<std::string> line = runner.read_line(300000)) {
    output += *line + "\n";
    last = *line;
  }
  const std::optional<int> status = runner.wait_exit(10000);
  if (!status) runner.kill_now();
  fields["exit"] = status ? std::to_string(*status) : "none";
  if (last.rfind("MATCH ", 0) == 0) {
    std::istringstream in(last.substr(6));
    std::string field;
    while (in >> field) {
      const size_t eq = field.find('=');
      if (eq != std::string::npos) fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
  }
  return fields;
}

void expect_clean_match(const std::vector<std::string>& programs, int games) {
  KELM_REQUIRE_SHARED(book, "performance.bin");
  const std::string book_dir = book.substr(0, book.find_last_of('/'));
  std::vector<std::string> args;
  for (const std::string& program : programs) args.insert(args.end(), {"--engine", kelm_test::build_dir() + "/" + program});
  args.insert(args.end(), {"--book-dir", book_dir, "--games", std::to_string(games), "--concurrency", "2", "--tc",
                           "2+0.05", "--max-moves", "60"});
  std::string output;
  std::map<std::string, std::string> fields = match_fields(args, output);
  EXPECT_EQ(fields["exit"], "0") << output;
  EXPECT_EQ(fields["games"], std::to_string(games)) << output;
  for (const char* fault : {"illegal", "malformed", "crashes", "hangs", "time_losses"}) {
    EXPECT_EQ(fields[fault], "0") << fault << "\n" << output;
  }
}

TEST(SelfPlay, KelmAgainstItselfSlow) { expect_clean_match({"kelm"}, 4); }

TEST(SelfPlay, DualAgainstKelmSlow) { expect_clean_match({"kelm_dual", "kelm"}, 2); }

}  // namespace
