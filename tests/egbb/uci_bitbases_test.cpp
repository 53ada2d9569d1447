// SPDX-License-Identifier: GPL-3.0-or-later
// The bitbase options as a GUI uses them: the real programs over pipes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/deadlines.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"
#include "support/thread_activity.h"

namespace {

using kelm_test::reply_ms;

// What the engine printed after a command, before "readyok", if "readyok" came.
struct reply {
  bool ready = false;
  std::vector<std::string> lines;
  bool operator==(const reply&) const = default;
};

// A missing "readyok" reads as such in a failed comparison.
void PrintTo(const reply& r, std::ostream* out) {
  if (r.ready)
    ::testing::internal::UniversalPrint(r.lines, out);
  else
    *out << "no \"readyok\" within " << reply_ms / 1000 << " s";
}

const reply silent{true, {}};
const reply not_loaded{true, {"EgbbProbe not Loaded!"}};

class UciBitbases : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(work_.ok());
    // A copy alone in its directory: no bitbase library of its own beside it.
    engine_ = std::make_unique<child_process>(kelm_test::program_copy_in(work_.path(), GetParam()),
                                              std::vector<std::string>{}, work_.path());
    ASSERT_TRUE(engine_->running());
  }
  void TearDown() override {
    if (engine_ && engine_->running()) {
      engine_->send("quit");
      EXPECT_EQ(engine_->wait_exit(reply_ms), 0);
    }
  }

  // The lines the engine prints after `command` and before "readyok". Without a
  // "readyok" the engine is stopped, so that nothing later waits for it again; the
  // callers ASSERT on the reply, and the test ends at the command that failed.
  reply lines_after(const std::string& command) {
    reply r;
    if (!command.empty()) engine_->send(command);
    engine_->send("isready");
    r.ready = engine_->read_until_prefix("readyok", reply_ms, &r.lines).has_value();
    if (r.ready)
      r.lines.pop_back();
    else
      engine_->kill_now();
    return r;
  }
  // The start-up lines, read up to a "readyok" so that none is taken for a reply later.
  void skip_start_up() { ASSERT_TRUE(lines_after("").ready) << "the engine did not start"; }

  scratch_dir work_;
  std::unique_ptr<child_process> engine_;
};

TEST_P(UciBitbases, StartUpWithoutBitbasesSaysSoAfterTheBannerAndAnswers) {
  const auto first = engine_->read_line(reply_ms);
  const auto second = engine_->read_line(reply_ms);
  const auto third = engine_->read_line(reply_ms);
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first->find("Kelm"), std::string::npos) << *first;
  EXPECT_EQ(*third, "EgbbProbe not Loaded!");
  engine_->send("uci");
  EXPECT_TRUE(engine_->read_until_prefix("uciok", reply_ms).has_value());
  EXPECT_EQ(lines_after(""), silent);
}

TEST_P(UciBitbases, BitbaseOptionsLoadSilentlyOrSayNotLoaded) {
  skip_start_up();
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "egbbdll.so")) GTEST_SKIP() << "build/egbb/egbbdll.so not built";

  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
  ASSERT_EQ(lines_after("setoption name Bitbases Cache Size value 64"), silent);
  ASSERT_EQ(lines_after("setoption name bitbases cache size value 100000"), silent);
  ASSERT_EQ(lines_after("setoption name Bitbases Path value /nonexistent/kelm/"), not_loaded);
  // Without the trailing separator the library file name is glued to the last name.
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb.substr(0, egbb.size() - 1)), not_loaded);
  ASSERT_EQ(lines_after("setoption name Bitbases Path value "), not_loaded);
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + std::string(300, 'x') + "/"), not_loaded);
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
}

// Bitbase directories of any content: at worst the load fails, and the engine answers.
TEST_P(UciBitbases, BitbaseDirectoriesOfAnyContentNeverStopTheEngine) {
  skip_start_up();
  scratch_dir junk;
  ASSERT_TRUE(junk.ok());
  junk.write("egbbdll.so", std::vector<unsigned char>(5000, 0x7F));
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + junk.with_separator()), not_loaded);

  scratch_dir empty_library;
  ASSERT_TRUE(empty_library.ok());
  empty_library.write("egbbdll.so", {});
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + empty_library.with_separator()), not_loaded);

  // The real library next to broken tables: it loads and leaves each table out with one
  // line saying why.
  const std::string library = kelm_test::build_dir() + "/egbb/egbbdll.so";
  if (std::filesystem::exists(library)) {
    scratch_dir broken;
    ASSERT_TRUE(broken.ok());
    std::filesystem::copy_file(library, broken.file("egbbdll.so"));
    broken.write("kqk.gtb.cp4", std::vector<unsigned char>(3000, 0xA5));
    broken.write("krk.gtb.cp4", {});
    std::filesystem::create_directory(broken.file("kpk.gtb.cp4"));
    const reply r = lines_after("setoption name Bitbases Path value " + broken.with_separator());
    ASSERT_EQ(r.lines.size(), 3u) << ::testing::PrintToString(r);
    const std::vector<std::string>& said = r.lines;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(said[i].rfind("info string bitbases: " + broken.path() + "/", 0), 0u) << said[i];
      EXPECT_NE(said[i].find(".gtb.cp4: "), std::string::npos) << said[i];
      EXPECT_TRUE(said[i].ends_with(", left out")) << said[i];
    }

    // The library alone: it loads and says that it found no tables.
    scratch_dir bare;
    ASSERT_TRUE(bare.ok());
    std::filesystem::copy_file(library, bare.file("egbbdll.so"));
    const reply alone = lines_after("setoption name Bitbases Path value " + bare.with_separator());
    ASSERT_EQ(alone, (reply{true, {"info string bitbases: " + bare.with_separator() +
                                   ": no table files found, tables not loaded"}}));
  }
  engine_->send("uci");
  EXPECT_TRUE(engine_->read_until_prefix("uciok", reply_ms).has_value());
}

TEST_P(UciBitbases, FifoAsLibraryIsRefusedWithoutWaitingForAWriter) {
  skip_start_up();
  scratch_dir pipes;
  ASSERT_TRUE(pipes.ok());
  ASSERT_EQ(mkfifo(pipes.file("egbbdll.so").c_str(), 0600), 0);
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + pipes.with_separator()), not_loaded);
  engine_->send("uci");
  EXPECT_TRUE(engine_->read_until_prefix("uciok", reply_ms).has_value());
}

// The last "score cp" of a search of `fen` to depth 8, or 0 when there is none.
int searched_score(child_process& engine, const std::string& fen) {
  engine.send("position fen " + fen);
  engine.send("go depth 8");
  std::vector<std::string> seen;
  if (!engine.read_until_prefix("bestmove ", kelm_test::search_timeout_ms, &seen)) return 0;
  int score = 0;
  for (const std::string& line : seen) {
    const std::size_t at = line.find(" score cp ");
    if (at != std::string::npos) score = std::stoi(line.substr(at + 10));
  }
  return score;
}

// With build/egbb/ the search scores king and queen against king as a known win (or loss)
// long before it could see the mate; without it, as a material advantage.
TEST_P(UciBitbases, SearchScoresThreeManEndingsFromTheBitbases) {
  skip_start_up();
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "egbbdll.so")) GTEST_SKIP() << "build/egbb/egbbdll.so not built";
  const std::string white_to_move = "8/8/8/4k3/8/8/8/3QK3 w - - 0 1";
  const std::string black_to_move = "8/8/8/4k3/8/8/8/3QK3 b - - 0 1";
  const int plain = searched_score(*engine_, white_to_move);
  EXPECT_GT(plain, 0);
  EXPECT_LE(plain, 3000);

  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
  const int won = searched_score(*engine_, white_to_move);
  EXPECT_GT(won, 3000);
  EXPECT_LT(won, 29744);
  const int lost = searched_score(*engine_, black_to_move);
  EXPECT_LT(lost, -3000);
  EXPECT_GT(lost, -29744);
}

// A damaged Syzygy table: the load names it in one "info string" line and leaves it out,
// the engine says nothing more while it searches; its ending is scored by the search
// alone, and every other table still answers.
TEST_P(UciBitbases, DamagedSyzygyTableIsNamedAtLoadAndLeftOutAlone) {
  skip_start_up();
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "KQvKR.rtbw")) GTEST_SKIP() << "build/egbb/ holds no Syzygy tables";
  scratch_dir damaged;
  ASSERT_TRUE(damaged.ok());
  std::filesystem::copy_file(egbb + "egbbdll.so", damaged.file("egbbdll.so"));
  for (const auto& item : std::filesystem::directory_iterator(egbb)) {
    const std::string name = item.path().filename().string();
    if (name.ends_with(".rtbw") || name.ends_with(".rtbz"))
      std::filesystem::copy_file(item.path(), damaged.file(name));
  }
  std::filesystem::resize_file(damaged.file("KQvKR.rtbw"), std::filesystem::file_size(damaged.file("KQvKR.rtbw")) - 64);

  const std::string kqkr = "8/r7/8/3k4/8/7Q/8/4K3 b - - 0 1";
  const reply r = lines_after("setoption name Bitbases Path value " + damaged.with_separator());
  ASSERT_EQ(r.lines.size(), 1u) << ::testing::PrintToString(r);
  const std::vector<std::string>& said = r.lines;
  EXPECT_EQ(said[0].rfind("info string bitbases: " + damaged.file("KQvKR.rtbw") + ": ", 0), 0u) << said[0];
  EXPECT_TRUE(said[0].ends_with(", left out")) << said[0];

  engine_->send("position fen " + kqkr);
  engine_->send("go depth 6");
  std::vector<std::string> seen;
  ASSERT_TRUE(engine_->read_until_prefix("bestmove ", kelm_test::search_timeout_ms, &seen).has_value());
  for (const std::string& line : seen) EXPECT_EQ(line.find("info string"), std::string::npos) << line;
  EXPECT_GT(searched_score(*engine_, kqkr), -3000);  // a plain evaluation: no table answered
  const int rook_wins = searched_score(*engine_, "8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
  EXPECT_GT(rook_wins, 19000 - 40 * 8);  // a Syzygy win of the same directory
  EXPECT_LT(rook_wins, 20000);

  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
  const int lost = searched_score(*engine_, kqkr);
  EXPECT_LT(lost, -3000);
  EXPECT_GT(lost, -20000);  // a Syzygy loss, below every Gaviota one
}

// A 5-men Syzygy file of the right magic bytes and size but noise inside: the probing
// library would fail an assertion at the first probe of that ending. The load names the
// file, and the search of that very ending goes on without tables.
TEST_P(UciBitbases, FiveMenSyzygyTableOfNoiseIsRefusedAndTheEngineSearches) {
  skip_start_up();
  const std::string library = kelm_test::build_dir() + "/egbb/egbbdll.so";
  if (!std::filesystem::exists(library)) GTEST_SKIP() << "build/egbb/egbbdll.so not built";
  scratch_dir tables;
  ASSERT_TRUE(tables.ok());
  std::filesystem::copy_file(library, tables.file("egbbdll.so"));
  std::vector<unsigned char> noise = {0x71, 0xE8, 0x23, 0x5D};
  std::mt19937 random(8);
  while (noise.size() < 64016) noise.push_back(static_cast<unsigned char>(random()));
  tables.write("KQRvKR.rtbw", noise);

  engine_->send("setoption name OwnBook value false");
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + tables.with_separator()),
            (reply{true, {"info string bitbases: " + tables.file("KQRvKR.rtbw") +
                          ": the probing library fails on it (damaged), left out"}}));
  engine_->send("position fen r3k3/8/8/8/8/8/8/3QK2R w - - 0 1");
  engine_->send("go depth 8");
  EXPECT_TRUE(engine_->read_until_prefix("bestmove ", kelm_test::search_timeout_ms).has_value());
  EXPECT_TRUE(engine_->running());
}

// Among slow bitbase probes (a cold Syzygy distance probe costs about a hundred nodes'
// time) the search still reads the clock often enough to answer on time. What it
// spends past its time is counted in processor time: a search that reads its clock
// too rarely runs on in every thread, while a loaded machine, which may well delay
// the answer, cannot make a thread use more processor time than the time that passed.
TEST_P(UciBitbases, SearchAmongSyzygyProbesAnswersWithinItsMovetime) {
  skip_start_up();
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "KQvKR.rtbw")) GTEST_SKIP() << "build/egbb/ holds no Syzygy tables";
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
  const double threads = std::string(GetParam()) == "kelm_dual" ? 2 : 1;
  for (const char* fen : {"8/r7/8/3k4/8/7Q/8/4K3 b - - 0 1", "8/4B3/7N/8/8/1k6/8/K7 w - - 0 1"}) {
    engine_->send(std::string("position fen ") + fen);
    const kelm_test::processor_meter used;
    const auto start = std::chrono::steady_clock::now();
    engine_->send("go movetime 1000");
    ASSERT_TRUE(engine_->read_until_prefix("bestmove ", kelm_test::search_timeout_ms).has_value()) << fen;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 0.9) << fen;  // the engine's clock counts whole milliseconds
    EXPECT_LE(used.seconds(), threads * 1.3) << fen << ", " << seconds << " s";
  }
}

// A bitbase cache larger than the memory the engine may have: the library takes a
// smaller one and says so, and the engine answers and plays on. The engine runs under
// the limit in a shell of its own; the sanitizers reserve more address space than
// any such limit allows, so they skip it.
TEST_P(UciBitbases, CacheLargerThanTheMemoryLimitFallsBackAndPlaysOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
#endif
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "egbbdll.so")) GTEST_SKIP() << "build/egbb/egbbdll.so not built";
  engine_->send("quit");
  ASSERT_EQ(engine_->wait_exit(reply_ms), 0);
  const std::string program = kelm_test::build_dir() + "/" + GetParam();
  const std::vector<std::string> limited = {"-c", "ulimit -v 400000 && exec '" + program + "'"};
  engine_ = std::make_unique<child_process>("/bin/sh", limited, work_.path());
  ASSERT_TRUE(engine_->running());
  skip_start_up();
  engine_->send("setoption name Bitbases Path value " + egbb);
  ASSERT_EQ(lines_after("setoption name Bitbases Cache Size value 1024"),
            (reply{true, {"info string bitbases: not enough memory for a cache of 1024 MB, a smaller one is used"}}));
  const int won = searched_score(*engine_, "8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
  EXPECT_GT(won, 3000);  // the tables answer
  EXPECT_LT(won, 29744);
}

// The resident memory of a process, in kilobytes, from /proc; -1 when it cannot be read.
long resident_kilobytes(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

// The largest bitbase cache is taken from memory the system hands out zeroed and is not
// walked over: the engine is ready at once, and the pages are only paid for as the
// search fills them. The engine's own process id comes from the shell that becomes it.
TEST_P(UciBitbases, LargestCacheIsReadyWithoutTakingItsMemory) {
  const std::string egbb = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(egbb + "egbbdll.so")) GTEST_SKIP() << "build/egbb/egbbdll.so not built";
  engine_->send("quit");
  ASSERT_EQ(engine_->wait_exit(reply_ms), 0);
  const std::string program = kelm_test::build_dir() + "/" + GetParam();
  engine_ = std::make_unique<child_process>("/bin/sh", std::vector<std::string>{"-c", "echo $$; exec '" + program + "'"},
                                            work_.path());
  ASSERT_TRUE(engine_->running());
  const auto pid = engine_->read_line(reply_ms);
  ASSERT_TRUE(pid.has_value());
  skip_start_up();
  ASSERT_EQ(lines_after("setoption name Bitbases Path value " + egbb), silent);
  const long before = resident_kilobytes(*pid);
  ASSERT_EQ(lines_after("setoption name Bitbases Cache Size value 1024"), silent);
  const long after = resident_kilobytes(*pid);
  ASSERT_GT(before, 0);
  // A cache walked over at load would have made at least its Syzygy half (512 MB) resident.
  EXPECT_LT(after - before, 64 * 1024) << before << " kB before, " << after << " kB after";
  const int won = searched_score(*engine_, "8/8/8/4k3/8/8/8/3QK3 w - - 0 1");
  EXPECT_GT(won, 3000);
  EXPECT_LT(won, 29744);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciBitbases, ::testing::Values("kelm", "kelm_dual"));

}  // namespace
