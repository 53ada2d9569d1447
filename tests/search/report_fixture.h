// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture for the tests of report_line: two thread records, three lines shown, and
// a way to record a one-move line of either thread and see what it printed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "search/report.h"
#include "search/search_limits.h"
#include "search/thread_records.h"
#include "shell/startup.h"

class ReportFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static_tables_build();
    thread_records_make(2);
  }
  void SetUp() override {
    saved_multipv_ = current_limits.multipv;
    current_limits.multipv = 2;
    search_progress_reset();
    report_rows_clear();
  }
  void TearDown() override {
    current_limits.multipv = saved_multipv_;
    report_rows_clear();
  }

  // Makes line k of thread t the one-move line `m` with the depth and value, records
  // it and returns what report_line printed.
  static std::string record_line(int t, int k, int depth, move m, int value) {
    thread_context& context = *thread_contexts[t];
    context.progress.multipv_index = k;
    root_line& line = context.lines[k];
    line.move = m;
    line.value = value;
    line.bound = 3;
    line.depth = depth;
    line.pv[0] = m;
    line.pv[1] = 0;
    testing::internal::CaptureStdout();
    report_line(context);
    return testing::internal::GetCapturedStdout();
  }

 private:
  int saved_multipv_ = 0;
};
