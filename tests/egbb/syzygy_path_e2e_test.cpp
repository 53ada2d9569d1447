// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: "SyzygyPath" hands existing Syzygy tables to the engine's own bitbase
// library, together with the tables of the bitbase directory in use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"
#include "support/search_session.h"

namespace {

using kelm_test::reply_ms;

class SyzygyPath : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef KELM_HAVE_FATHOM
    GTEST_SKIP() << "the bitbase library was built without Syzygy probing";
#endif
    if (!kelm_test::is_file(library)) GTEST_SKIP() << "no bitbase library was built";
    ASSERT_TRUE(empty.ok());
    // build/kelm itself, so that its own library beside it is found; its bitbase
    // directory is one without the library, so that only "SyzygyPath" brings tables.
    engine = std::make_unique<child_process>(kelm_test::build_dir() + "/kelm", std::vector<std::string>{},
                                             empty.path());
    EXPECT_EQ(lines_after("setoption name Bitbases Path value " + empty.with_separator()),
              std::vector<std::string>{"EgbbProbe not Loaded!"});
  }
  void TearDown() override {
    if (!engine) return;
    engine->send("quit");
    EXPECT_EQ(engine->wait_exit(reply_ms), 0);
  }

  // What the engine prints after `command` and before "readyok" (start-up lines first).
  std::vector<std::string> lines_after(const std::string& command) {
    engine->send(command);
    engine->send("isready");
    std::vector<std::string> seen;
    EXPECT_TRUE(engine->read_until_prefix("readyok", reply_ms, &seen)) << command;
    std::vector<std::string> replies;
    for (const std::string& line : seen) {
      if (line != "readyok" && line.find("Kelm") == std::string::npos) replies.push_back(line);
    }
    return replies;
  }

  long long score_of(const std::string& fen) {
    engine->send("position fen " + fen);
    engine->send("go depth 6");
    std::vector<std::string> seen;
    engine->read_until_prefix("bestmove ", kelm_test::search_timeout_ms, &seen);
    return kelm_test::last_score_cp(seen).value_or(0);
  }

  const std::string library = kelm_test::build_dir() + "/egbb/egbbdll.so";
  const std::string tables = kelm_test::source_dir() + "/tables/syzygy";
  scratch_dir empty;
  std::unique_ptr<child_process> engine;
};

constexpr char queen_against_rook[] = "8/8/3k4/5r2/8/8/1Q6/K7 w - - 0 1";
constexpr char queen_against_king[] = "8/8/3k4/8/8/8/1Q6/K7 w - - 0 1";
constexpr char bishop_and_knight[] = "8/8/4k3/8/8/8/8/KBN5 w - - 0 1";

// Syzygy wins lie in 19000..19999, Gaviota wins in 28000..28999, both lowered by
// 40 per ply of distance from the root.
bool syzygy_win(long long score) { return score > 18000 && score < 20000; }
bool gaviota_win(long long score) { return score > 27000 && score < 29000; }

TEST_F(SyzygyPath, TablesTurnQueenAgainstRookIntoAWin) {
  EXPECT_LT(score_of(queen_against_rook), 3000);
  EXPECT_TRUE(lines_after("setoption name SyzygyPath value " + tables).empty());
  EXPECT_TRUE(syzygy_win(score_of(queen_against_rook)));
  // Cleared, the option leaves the engine as it was.
  EXPECT_EQ(lines_after("setoption name SyzygyPath value "), std::vector<std::string>{"EgbbProbe not Loaded!"});
  EXPECT_LT(score_of(queen_against_rook), 3000);
}

TEST_F(SyzygyPath, WrongDirectoryIsNamedOnceAndTheOthersServe) {
  const std::string wrong = empty.file("no-such-tables");
  const std::string named = "info string SyzygyPath: " + wrong + " is not a directory, ignored";
  EXPECT_EQ(lines_after("setoption name SyzygyPath value " + wrong + ":" + tables), std::vector<std::string>{named});
  EXPECT_TRUE(syzygy_win(score_of(queen_against_rook)));
  // Alone, the wrong directory leaves no tables at all, and the engine plays on.
  const std::vector<std::string> alone = lines_after("setoption name SyzygyPath value " + wrong);
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(alone.front(), named);
  EXPECT_LT(score_of(queen_against_rook), 3000);
}

// A bad file among sound tables is left out alone: garbage (and a FIFO, a device and a
// directory) under a table's name in a directory of its own, and a table cut short
// beside sound ones. Each is named once at
// load; every other ending still scores as a table win, the garbage one's from its sound
// copy in the other directory, and the cut-short one's ending is not probed at all.
TEST_F(SyzygyPath, BadFilesAreLeftOutAloneAndTheOtherTablesServe) {
  scratch_dir sound;
  scratch_dir garbage;
  ASSERT_TRUE(sound.ok() && garbage.ok());
  for (const auto& item : std::filesystem::directory_iterator(tables)) {
    const std::string name = item.path().filename().string();
    if (name != "KBNvK.rtbw") std::filesystem::create_symlink(item.path(), sound.file(name));
  }
  std::ifstream whole(tables + "/KBNvK.rtbw", std::ios::binary);
  std::vector<unsigned char> cut(std::istreambuf_iterator<char>(whole), {});
  ASSERT_GT(cut.size(), 2048u);
  cut.resize(cut.size() - 1024);
  const std::string cut_short = sound.write("KBNvK.rtbw", cut);
  std::mt19937 random(3);
  std::vector<unsigned char> noise(5000);
  for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
  const std::string made_up = garbage.write("KQvK.rtbw", noise);
  // Things that are no files at all under tables' names: never opened, only named.
  ASSERT_EQ(mkfifo(garbage.file("KRvK.rtbw").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", garbage.file("KNvK.rtbw").c_str()), 0);
  std::filesystem::create_directory(garbage.file("KPvK.rtbw"));
  const std::vector<std::string> bad_files = {made_up, cut_short, garbage.file("KRvK.rtbw"),
                                              garbage.file("KNvK.rtbw"), garbage.file("KPvK.rtbw")};

  // The garbage in the second directory of the path, then in the first.
  for (const std::string& path : {sound.path() + ":" + garbage.path(), garbage.path() + ":" + sound.path()}) {
    const std::vector<std::string> said = lines_after("setoption name SyzygyPath value " + path);
    ASSERT_EQ(said.size(), bad_files.size()) << path;
    for (const std::string& bad : bad_files) {
      const auto named = std::count_if(said.begin(), said.end(), [&bad](const std::string& line) {
        return line.rfind("info string bitbases: " + bad + ": ", 0) == 0 && line.ends_with(", left out");
      });
      EXPECT_EQ(named, 1) << bad << " in " << path;
    }
    EXPECT_TRUE(syzygy_win(score_of(queen_against_rook))) << path;
    EXPECT_TRUE(syzygy_win(score_of(queen_against_king))) << path;
    EXPECT_LT(score_of(bishop_and_knight), 3000) << path;  // the search alone
  }
}

// The bitbase directory keeps its own tables: its Gaviota table of king and queen
// against king answers beside the Syzygy tables that "SyzygyPath" adds.
TEST_F(SyzygyPath, TablesOfTheBitbaseDirectoryStayInUse) {
  const std::string gaviota = "/usr/share/gaviotatb/gtb4/kqk.gtb.cp4";
  if (!kelm_test::is_file(gaviota)) GTEST_SKIP() << "no Gaviota tables installed";
  scratch_dir own;
  ASSERT_TRUE(own.ok());
  ASSERT_EQ(symlink(library.c_str(), own.file("egbbdll.so").c_str()), 0);
  ASSERT_EQ(symlink(gaviota.c_str(), own.file("kqk.gtb.cp4").c_str()), 0);
  EXPECT_TRUE(lines_after("setoption name Bitbases Path value " + own.with_separator()).empty());
  EXPECT_TRUE(lines_after("setoption name SyzygyPath value " + tables).empty());
  EXPECT_TRUE(gaviota_win(score_of(queen_against_king)));
  EXPECT_TRUE(syzygy_win(score_of(queen_against_rook)));
}

}  // namespace
