// SPDX-License-Identifier: GPL-3.0-or-later
// The option registry: rows, case-insensitive lookup and the typed readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/announced_options.h"
#include "shell/options.h"

namespace {

// The tests walk option_table, find rows by name, store texts in them and read those back as text,
// int or bool. A row holds its value as text, and the typed readers convert it when asked, so one
// stored text can be checked through several readers. The table is shared by the whole process;
// loading the defaults before each test makes the outcome independent of what an earlier test
// stored.
class OptionRegistry : public ::testing::Test {
 protected:
  void SetUp() override { options_load_defaults(); }
};

// The engine's own 34 rows come first; the extensions follow them.
TEST_F(OptionRegistry, HoldsTheEnginesRowsThenTheExtensions) {
  int rows = 0;
  int announced = 0;
  int total = 0;
  // The row with a null name ends the table. total advances in the loop header, so it also counts
  // the rows that the body skips.
  for (const option_entry* row = option_table; row->name != nullptr; ++row, ++total) {
    EXPECT_STREQ(row->value, row->default_text) << row->name;
    if (total >= 34) continue;
    ++rows;
    if (row->declared) ++announced;
  }
  EXPECT_EQ(rows, 34);
  // Two fewer than the rows: the undeclared ones at indexes 29 and 33, looked up by name below.
  EXPECT_EQ(announced, 32);
  struct hidden_row {
    const char* name;
    const char* default_text;
    const char* extra_text;
  };
  for (const hidden_row& hidden : {hidden_row{"Kelm Exchange Bonus", "20", "min 0 max 100"},
                                   hidden_row{"Kelm History Threshold", "40", "min 0 max 100"}}) {
    const option_entry* row = option_lookup(hidden.name);
    ASSERT_NE(row, nullptr) << hidden.name;
    EXPECT_FALSE(row->declared);
    EXPECT_STREQ(row->type_text, "spin");
    EXPECT_STREQ(row->default_text, hidden.default_text);
    EXPECT_STREQ(row->extra_text, hidden.extra_text);
  }
  // Announcement order: the unannounced rows sit between the announced ones.
  EXPECT_STREQ(option_table[29].name, "Kelm Exchange Bonus");
  EXPECT_STREQ(option_table[33].name, "Kelm History Threshold");
  // The extensions follow the engine's own rows, all of them announced, in the order
  // of the reply to "uci".
  const std::vector<std::string> lines = kelm_test::announced_option_lines("kelm");
  // The reply and the table are matched by position from here on: extension i is line
  // engine_option_line_count + i of the reply and row 34 + i of the table.
  const int extension_count = int(lines.size()) - kelm_test::engine_option_line_count;
  for (int i = 0; i < extension_count; ++i) {
    const std::string name = kelm_test::option_line_name(lines[kelm_test::engine_option_line_count + i]);
    EXPECT_EQ(option_table[34 + i].name, name);
    EXPECT_TRUE(option_table[34 + i].declared) << name;
  }
  // The loop above would not notice a surplus row at the end of the table that the reply leaves
  // out; the total does.
  EXPECT_EQ(total, 34 + extension_count);
}

TEST_F(OptionRegistry, Chess960IsAnAnnouncedCheckAfterTheEngineRowsAndOffByDefault) {
  const option_entry* row = option_lookup("uci_chess960");
  ASSERT_NE(row, nullptr);
  // The pointer difference is the row's index, and the engine's own rows end at index 33.
  EXPECT_GT(row - option_table, 33);
  EXPECT_TRUE(row->declared);
  EXPECT_STREQ(row->type_text, "check");
  EXPECT_STREQ(row->default_text, "false");
  EXPECT_FALSE(option_read_bool("UCI_Chess960"));
}

TEST_F(OptionRegistry, LookupFoldsCaseAndMatchesWholeNamesOnly) {
  // Comparing addresses shows that the lookup returns the table's own row, not a copy.
  EXPECT_EQ(option_lookup("hAsH"), &option_table[0]);
  EXPECT_EQ(option_lookup("BITBASES CACHE SIZE"), &option_table[7]);
  EXPECT_EQ(option_lookup("Hash "), nullptr);
  EXPECT_EQ(option_lookup("Has"), nullptr);
  EXPECT_EQ(option_lookup(""), nullptr);
  // An unknown name makes a store return false, whereas option_get ends the process for one.
  EXPECT_FALSE(option_store_value("NoSuchOption", "1"));
  EXPECT_TRUE(option_store_value("ownbook", "false"));
  EXPECT_STREQ(option_get("OwnBook"), "false");
}

TEST_F(OptionRegistry, StoreKeepsAPrivateCopy) {
  std::string text = "c:/my books/main.bin";
  ASSERT_TRUE(option_store_value("BookFile", text.c_str()));
  // Overwrites the caller's buffer after the store; a registry that had kept only the pointer
  // would now read back "X:/my books/main.bin".
  text[0] = 'X';
  EXPECT_STREQ(option_read_string("BookFile"), "c:/my books/main.bin");
}

struct reader_case {
  const char* text;
  int as_int;
  bool as_bool;
};

class TypedReaders : public ::testing::TestWithParam<reader_case> {
 protected:
  void SetUp() override { options_load_defaults(); }
};

TEST_P(TypedReaders, ConvertTheStoredText) {
  const reader_case& c = GetParam();
  // The row serves only as a place to put text: the store accepts wording that is no number, and
  // the conversion is left to the readers.
  ASSERT_TRUE(option_store_value("Futility Margin", c.text));
  EXPECT_EQ(option_read_int("Futility Margin"), c.as_int) << '"' << c.text << '"';
  EXPECT_EQ(option_read_bool("Futility Margin"), c.as_bool) << '"' << c.text << '"';
  EXPECT_STREQ(option_read_string("Futility Margin"), c.text);
}

// The int reader skips leading blanks and tabs, takes a sign and stops at the first character that
// is no digit, so "12abc" gives 12, while "- 3" gives 0 because a blank parts the sign from the
// digit. The bool reader wants the whole text to match, in either case: " 1" and "01" read as 1
// but not as true.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedReaders,
    ::testing::Values(reader_case{"true", 0, true}, reader_case{"TRUE", 0, true}, reader_case{"Yes", 0, true},
                      reader_case{"1", 1, true}, reader_case{"false", 0, false}, reader_case{"no", 0, false},
                      reader_case{"0", 0, false}, reader_case{"on", 0, false}, reader_case{"", 0, false},
                      reader_case{" 1", 1, false}, reader_case{"true ", 0, false}, reader_case{"01", 1, false},
                      reader_case{"42", 42, false}, reader_case{"  \t-7", -7, false}, reader_case{"+5", 5, false},
                      reader_case{"12abc", 12, false}, reader_case{"abc12", 0, false}, reader_case{"- 3", 0, false},
                      reader_case{"3.9", 3, false}, reader_case{"2147483647", 2147483647, false},
                      // Beyond the int range the conversion saturates instead of overflowing.
                      reader_case{"99999999999999999999", 2147483647, false},
                      reader_case{"-99999999999999999999", -2147483647 - 1, false}));

TEST(TextEqualNocase, ComparesWholeTextsWithCaseFolded) {
  struct pair_case {
    const char* a;
    const char* b;
    bool equal;
  };
  // The unequal pairs differ in length by one character or only in the last letter, which catches
  // a comparison that stops at the shorter text or too early.
  for (const pair_case& c : {pair_case{"Hash", "hash", true}, pair_case{"Fail High", "FAIL HIGH", true},
                             pair_case{"", "", true}, pair_case{"Hash", "Hash ", false},
                             pair_case{"Hash", "Has", false}, pair_case{"Always", "Alwayz", false}}) {
    EXPECT_EQ(text_equal_nocase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(OptionGetDeathTest, UnknownNameIsFatal) {
  // This suite has no fixture, so it loads the defaults itself.
  options_load_defaults();
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run, and
  // matches the pattern against what the child wrote to standard error.
  EXPECT_EXIT(option_get("No Such Option"), ::testing::ExitedWithCode(1),
              "^option_get\\(\\): unknown option \"No Such Option\"\n$");
  // A typed reader fails with the message of option_get, so the text names that function and not
  // the reader that was called.
  EXPECT_EXIT(option_read_int("Hashes"), ::testing::ExitedWithCode(1),
              "^option_get\\(\\): unknown option \"Hashes\"\n$");
}

}  // namespace
