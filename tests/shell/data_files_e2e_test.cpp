// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end: the engine started from a working directory that holds none of its
// files, as Linux GUIs start it, finds its book and its bitbases beside itself, and the
// installed engine finds them in its data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"
#include "support/search_session.h"

namespace {

using kelm_test::final_statistics;
using kelm_test::info_field;

using kelm_test::reply_ms;
// King and queen against king and rook: a win the search alone scores as a material edge.
constexpr char queen_against_rook[] = "position fen 8/8/3k4/5r2/8/8/1Q6/K7 w - - 0 1";

bool library_built() { return kelm_test::is_file(kelm_test::build_dir() + "/egbb/egbbdll.so"); }

std::vector<std::string> go(child_process& engine, const std::string& position, const std::string& go_line) {
  engine.send(position);
  engine.send(go_line);
  std::vector<std::string> seen;
  engine.read_until_prefix("bestmove ", kelm_test::search_timeout_ms, &seen);
  return seen;
}

// Start-up says nothing about bitbases, the start position is answered from the book
// (a reply without a single searched node) and the ending gets a table score.
void expect_book_and_tables(const std::string& program, const std::string& working_dir) {
  child_process engine(program, {}, working_dir);
  ASSERT_TRUE(engine.running()) << program;
  std::vector<std::string> start;
  engine.send("isready");
  ASSERT_TRUE(engine.read_until_prefix("readyok", reply_ms, &start)) << program;
  for (const std::string& line : start) EXPECT_EQ(line.find("EgbbProbe"), std::string::npos) << line;

  const std::vector<std::string> opening = go(engine, "position startpos", "go wtime 60000 btime 60000");
  ASSERT_FALSE(opening.empty());
  EXPECT_EQ(info_field(final_statistics(opening), "nodes"), 0) << final_statistics(opening);

  const std::vector<std::string> ending = go(engine, queen_against_rook, "go depth 6");
  EXPECT_GT(kelm_test::last_score_cp(ending).value_or(0), 3000);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(reply_ms), 0);
}

TEST(DataFiles, EngineStartedElsewherePlaysFromItsBookAndTables) {
  if (!library_built()) GTEST_SKIP() << "no bitbase library was built";
  scratch_dir elsewhere;
  ASSERT_TRUE(elsewhere.ok());
  for (const char* program : {"kelm", "kelm_dual"}) {
    expect_book_and_tables(kelm_test::build_dir() + "/" + program, elsewhere.path());
  }
}

// An explicit "Bitbases Path" is taken as given, as is an absolute "BookFile".
TEST(DataFiles, ExplicitPathsAreTakenAsGiven) {
  scratch_dir elsewhere;
  ASSERT_TRUE(elsewhere.ok());
  child_process engine(kelm_test::build_dir() + "/kelm", {}, elsewhere.path());
  std::vector<std::string> seen;
  engine.send("isready");  // past the start-up lines
  ASSERT_TRUE(engine.read_until_prefix("readyok", reply_ms, &seen));
  seen.clear();
  engine.send("setoption name Bitbases Path value " + elsewhere.with_separator());
  engine.send("setoption name BookFile value " + elsewhere.file("performance.bin"));
  engine.send("isready");
  ASSERT_TRUE(engine.read_until_prefix("readyok", reply_ms, &seen));
  EXPECT_EQ(seen.front(), "EgbbProbe not Loaded!");
  const std::vector<std::string> opening = go(engine, "position startpos", "go depth 3");
  EXPECT_GT(info_field(final_statistics(opening), "nodes").value_or(0), 0) << final_statistics(opening);
  EXPECT_LT(kelm_test::last_score_cp(go(engine, queen_against_rook, "go depth 6")).value_or(0), 3000);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(reply_ms), 0);
}

int make(const std::string& target, const std::string& arguments) {
  // The test may run under `make test`: the inner make is on its own.
  const std::string command = "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C '" + kelm_test::source_dir() +
                              "' " + target + " BUILD_DIR='" + kelm_test::build_dir() + "' " + arguments +
                              " >/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> entries_below(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_directory()) found.push_back(entry.path().string());
  }
  return found;
}

// The record of a real install from this build tree, which the staged installs below
// would overwrite and their uninstalls delete: kept aside and put back.
class install_record_kept {
 public:
  install_record_kept() {
    for (const char* name : names) {
      const std::string path = kelm_test::build_dir() + "/" + name;
      std::ifstream in(path, std::ios::binary);
      if (in) kept_.emplace_back(path, std::string(std::istreambuf_iterator<char>(in), {}));
    }
  }
  ~install_record_kept() {
    for (const auto& [path, text] : kept_) std::ofstream(path, std::ios::binary) << text;
  }
  install_record_kept(const install_record_kept&) = delete;
  install_record_kept& operator=(const install_record_kept&) = delete;

 private:
  static constexpr const char* names[] = {"install_manifest.txt", "install_destdir.txt"};
  std::vector<std::pair<std::string, std::string>> kept_;
};

// Installed below a staging directory, with the programs in PREFIX/bin or where BINDIR
// says; `make uninstall` finds every file from the list the install wrote, without
// being told PREFIX, BINDIR or DESTDIR again.
TEST(DataFiles, InstalledEngineFindsItsDataAndUninstallRemovesAll) {
  if (!library_built()) GTEST_SKIP() << "no bitbase library was built";
  const install_record_kept real_install;
  for (const char* bindir : {"/usr/bin", "/usr/games"}) {
    SCOPED_TRACE(bindir);
    scratch_dir stage;
    ASSERT_TRUE(stage.ok());
    ASSERT_EQ(make("install", "DESTDIR='" + stage.path() + "' PREFIX=/usr BINDIR=" + bindir), 0);
    const std::string programs = stage.path() + bindir;
    for (const std::string& file : {programs + "/kelm", programs + "/kelm_dual",
                                    stage.path() + "/usr/share/kelm/performance.bin",
                                    stage.path() + "/usr/share/kelm/egbb/egbbdll.so",
                                    stage.path() + "/usr/share/kelm/egbb/KQvKR.rtbw",
                                    stage.path() + "/usr/share/doc/kelm/LICENSE"}) {
      EXPECT_TRUE(kelm_test::is_file(file)) << file;
    }
    expect_book_and_tables(programs + "/kelm", "/");

    ASSERT_EQ(make("uninstall", ""), 0);
    EXPECT_EQ(entries_below(stage.path()), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(stage.path() + "/usr/share/kelm"));
    EXPECT_FALSE(std::filesystem::exists(stage.path() + "/usr/share/doc/kelm"));
  }
}

}  // namespace
