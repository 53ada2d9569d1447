// SPDX-License-Identifier: GPL-3.0-or-later
// The search switches converted from the options at every search start.
#include <gtest/gtest.h>

#include "search/search_limits.h"
#include "shell/options.h"
#include "shell/search_settings.h"

namespace {

// These tests store option texts, call search_settings_read and compare the fields of the global
// current_settings with the expected flags and numbers. A read comes between a store and the
// checks that depend on it, because the fields hold converted values and not the option texts. The
// options are shared by the whole process, so the fixture loads the defaults before and after each
// test to keep one test's texts out of the next.
class SearchSettings : public ::testing::Test {
 protected:
  void SetUp() override { options_load_defaults(); }
  void TearDown() override { options_load_defaults(); }
};

TEST_F(SearchSettings, DefaultsConvert) {
  search_settings_read();
  const search_settings& s = current_settings;
  EXPECT_TRUE(s.use_null);
  EXPECT_FALSE(s.null_fail_high_only);
  EXPECT_EQ(s.null_reduction, 3);
  EXPECT_TRUE(s.use_verification);
  EXPECT_FALSE(s.verify_endgame_only);
  EXPECT_EQ(s.verify_reduction, 5);
  EXPECT_TRUE(s.use_history_pruning);
  EXPECT_EQ(s.history_threshold, 11469);
  EXPECT_TRUE(s.use_futility);
  EXPECT_EQ(s.futility_margin, 100);
  EXPECT_EQ(s.ext_futility_margin, 200);
  EXPECT_TRUE(s.use_delta);
  EXPECT_EQ(s.delta_margin, 50);
  EXPECT_EQ(s.check_plies, 1);
}

TEST_F(SearchSettings, CombosReadCaseInsensitivelyWithUnknownTextAsTheMiddleChoice) {
  struct combo_case {
    const char* text;
    bool enabled;
    // Compared with null_fail_high_only in the first table and with verify_endgame_only in the
    // second; the "Never" choice expects false here as well.
    bool restricted;
  };
  const combo_case null_cases[] = {
      {"Always", true, false}, {"always", true, false},    {"Fail High", true, true},
      {"fail high", true, true}, {"Never", false, false}, {"sometimes", true, true},
  };
  for (const combo_case& c : null_cases) {
    option_store_value("NullMove Pruning", c.text);
    search_settings_read();
    EXPECT_EQ(current_settings.use_null, c.enabled) << c.text;
    EXPECT_EQ(current_settings.null_fail_high_only, c.restricted) << c.text;
  }
  const combo_case verify_cases[] = {
      {"Always", true, false}, {"Endgame", true, true}, {"NEVER", false, false}, {"", true, true}};
  for (const combo_case& c : verify_cases) {
    option_store_value("Verification Search", c.text);
    search_settings_read();
    EXPECT_EQ(current_settings.use_verification, c.enabled) << c.text;
    EXPECT_EQ(current_settings.verify_endgame_only, c.restricted) << c.text;
  }
}

TEST_F(SearchSettings, ThresholdScaleAndCheckPlies) {
  const struct {
    const char* percent;
    // The percentage is taken of 16384 and not truncated: 70 gives 11468.8 and expects 11469, 1
    // gives 163.84 and expects 164.
    int threshold;
  } thresholds[] = {{"70", 11469}, {"0", 0}, {"100", 16384}, {"1", 164}};
  for (const auto& c : thresholds) {
    option_store_value("History Threshold", c.percent);
    search_settings_read();
    EXPECT_EQ(current_settings.history_threshold, c.threshold) << c.percent;
  }
  option_store_value("Quiescence Check Plies", "2");
  search_settings_read();
  EXPECT_EQ(current_settings.check_plies, 2);
  // Zero is stored after 2, so a read that kept the earlier value or took 0 for unset would fail
  // here.
  option_store_value("Quiescence Check Plies", "0");
  search_settings_read();
  EXPECT_EQ(current_settings.check_plies, 0);
}

}  // namespace
