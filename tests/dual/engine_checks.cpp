// SPDX-License-Identifier: GPL-3.0-or-later
#include "dual/engine_checks.h"

#include <gtest/gtest.h>

#include "support/thread_activity.h"

namespace dual_test {

using kelm_test::starts_with;

// Judges an engine by the lines it prints, its exit and the processor ticks of its second search
// thread. The infinite search check joins the lines read before and after "stop" and hands them to
// the answer check, so "bestmove" is counted over the whole search. Quitting comes last, since it
// waits for the process to exit.
int count_starting(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += starts_with(line, prefix) ? 1 : 0;
  return n;
}

void expect_one_legal_answer(const std::vector<std::string>& lines, const std::string& position_line) {
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(count_starting(lines, "bestmove "), 1);
  const std::string best = kelm_test::bestmove_of(lines.back());
  ASSERT_FALSE(best.empty()) << "no bestmove; last line: " << lines.back();
  EXPECT_TRUE(kelm_test::move_is_legal(position_line, best)) << lines.back() << " in " << position_line;
}

void expect_second_thread_searches_until_stop(kelm_test::engine_under_test& engine, long ticks) {
  const pid_t pid = kelm_test::engine_child_pid();
  const long before = kelm_test::helper_ticks(pid, 1);
  // This leaves only this function; a caller that must stop too wraps the call in
  // ASSERT_NO_FATAL_FAILURE.
  ASSERT_GE(before, 0) << "second search thread not found";
  engine.send("go infinite");
  std::vector<std::string> lines;
  // Not fatal, so that "stop" is still sent. With 100 ticks before and `ticks` 5, the wait ends at
  // 105.
  EXPECT_TRUE(engine.read_until_true([&] { return kelm_test::helper_ticks(pid, 1) - before >= ticks; }, lines))
      << "the second thread is not searching";
  engine.send("stop");
  const std::vector<std::string> rest = engine.until_bestmove(kelm_test::reply_ms);
  lines.insert(lines.end(), rest.begin(), rest.end());
  expect_one_legal_answer(lines, engine.position_line());
}

void expect_clean_quit(kelm_test::engine_under_test& engine) {
  engine.send("quit");
  EXPECT_EQ(engine.child().wait_exit(kelm_test::reply_ms), 0);
  EXPECT_EQ(engine.child().error_text(), "");
}

}  // namespace dual_test
