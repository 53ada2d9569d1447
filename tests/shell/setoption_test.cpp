// SPDX-License-Identifier: GPL-3.0-or-later
// "setoption": finding name and value in the line, and what storing them does.
#include <gtest/gtest.h>

#include <string>

#include "shell/command_loop.h"
#include "shell/options.h"
#include "shell/setoption.h"

namespace {

// Splitting a line and storing its result are tested separately. The table-driven cases give
// setoption_parse one line each and compare the name and value it finds, or expect a refusal. The
// fixture tests send whole lines through setoption_apply and read the shared option table back,
// which is why the defaults are reloaded before each of them.
struct parse_case {
  const char* line;
  bool found;
  const char* name;
  const char* value;
};

class SetoptionParse : public ::testing::TestWithParam<parse_case> {};

TEST_P(SetoptionParse, FindsNameAndValue) {
  const parse_case& c = GetParam();
  // The parser works on a writable copy that stays in scope until the checks are done, since name
  // and value may point into it.
  std::string line = c.line;
  const char* name = nullptr;
  const char* value = nullptr;
  // This has to be an assertion that stops the test: after a wrong result the pointers may still
  // be null or the expected strings absent, and the comparisons below would mean nothing.
  ASSERT_EQ(setoption_parse(line.data(), &name, &value), c.found) << c.line;
  if (!c.found) {
    EXPECT_EQ(line, c.line) << "a refused line stays as it was";
    return;
  }
  EXPECT_STREQ(name, c.name) << c.line;
  EXPECT_STREQ(value, c.value) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SetoptionParse,
    ::testing::Values(
        parse_case{"setoption name Hash value 64", true, "Hash", "64"},
        parse_case{"setoption name Bitbases Cache Size value 32", true, "Bitbases Cache Size", "32"},
        parse_case{"setoption name BookFile value c:/my books/main.bin", true, "BookFile", "c:/my books/main.bin"},
        parse_case{"setoption name NullMove Pruning value Fail High ", true, "NullMove Pruning", "Fail High "},
        parse_case{"setoption name Hash value ", true, "Hash", ""},
        // The same line once its trailing blank is cut.
        parse_case{"setoption name BookFile value", true, "BookFile", ""},
        // Only the first "value " counts; the rest belongs to the value.
        parse_case{"setoption name BookFile value value x", true, "BookFile", "value x"},
        // Extra blanks are kept: the name then has a trailing blank and matches nothing.
        parse_case{"setoption name Hash  value 8", true, "Hash ", "8"},
        parse_case{"setoption name value 5", true, "", "5"},
        parse_case{"setoption name Hash", false, nullptr, nullptr},
        parse_case{"setoption value 5", false, nullptr, nullptr},
        parse_case{"setoption value 5 name Hash", false, nullptr, nullptr},
        parse_case{"setoption Hash 64", false, nullptr, nullptr},
        parse_case{"setoption name Hash value5", false, nullptr, nullptr}));

class SetoptionApply : public ::testing::Test {
 protected:
  // The option values and engine_initialised outlive a single test, so both are reset here;
  // otherwise results would depend on the order in which tests run.
  void SetUp() override {
    options_load_defaults();
    engine_initialised = false;
  }
  void apply(const char* text) {
    std::string line = text;
    setoption_apply(line.data());
  }
};

TEST_F(SetoptionApply, StoresByCaseInsensitiveNameAndIgnoresUnknownNames) {
  apply("setoption name hash value 64");
  EXPECT_STREQ(option_get("Hash"), "64");
  apply("setoption name Kelm Exchange Bonus value 35");
  EXPECT_EQ(option_read_int("Kelm Exchange Bonus"), 35);
  apply("setoption name Kelm History Threshold value 12");
  EXPECT_EQ(option_read_int("Kelm History Threshold"), 12);
  // The text is stored as sent and interpreted on reading: "YES" reads as true in any case,
  // whereas "on" is not a word for true and reads as false.
  apply("setoption name Ponder value YES");
  EXPECT_TRUE(option_read_bool("Ponder"));
  apply("setoption name Ponder value on");
  EXPECT_FALSE(option_read_bool("Ponder"));

  apply("setoption name NoSuchOption value 1");
  apply("setoption name Hash");
  apply("setoption value 3 name MultiPV");
  // The table ends at a row with a null name. Every row not set above must still hold its default,
  // which also shows that the line with value before name did not set MultiPV to 3.
  for (const option_entry* row = option_table; row->name != nullptr; ++row) {
    const std::string name = row->name;
    if (name == "Hash" || name == "Kelm Exchange Bonus" || name == "Kelm History Threshold" || name == "Ponder") {
      continue;
    }
    EXPECT_STREQ(row->value, row->default_text) << row->name;
  }
}

// The announced range is not enforced for these options: 2 and 9000 are stored and read back
// unchanged.
TEST_F(SetoptionApply, KeepsValuesOutsideTheAnnouncedRange) {
  apply("setoption name Hash value 2");
  EXPECT_STREQ(option_get("Hash"), "2");
  apply("setoption name Futility Margin value 9000");
  EXPECT_EQ(option_read_int("Futility Margin"), 9000);
}

// MultiPV is limited to 1 to 10 when it is stored. 11 becomes "10", text without a number becomes
// "1", and 99999999999, too large for a 32-bit int, still ends at "10". A value already in range
// keeps its text, so "4 lines" is stored whole.
TEST_F(SetoptionApply, KeepsMultiPvWithinTheLinesTheSearchCanReport) {
  struct multipv_case {
    const char* sent;
    const char* stored;
  };
  for (const multipv_case& c : {multipv_case{"3", "3"}, multipv_case{"10", "10"}, multipv_case{"11", "10"},
                                multipv_case{"500", "10"}, multipv_case{"99999999999", "10"},
                                multipv_case{"0", "1"}, multipv_case{"-4", "1"}, multipv_case{"many", "1"},
                                multipv_case{"4 lines", "4 lines"}}) {
    apply((std::string("setoption name multipv value ") + c.sent).c_str());
    EXPECT_STREQ(option_get("MultiPV"), c.stored) << c.sent;
    EXPECT_GE(option_read_int("MultiPV"), 1);
    EXPECT_LE(option_read_int("MultiPV"), 10);
  }
}

}  // namespace
