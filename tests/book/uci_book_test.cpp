// SPDX-License-Identifier: GPL-3.0-or-later
// The book as a GUI meets it: the real programs over pipes, started in a directory that
// holds the book under its default name, performance.bin.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "book_fixture.h"
#include "support/child_process.h"
#include "support/deadlines.h"
#include "support/paths.h"

namespace {

using kelm_test::reply_ms;
using kelm_test::search_timeout_ms;

class UciBook : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { board_tables_init(); }  // for the keys of the books written here
  void SetUp() override { ASSERT_TRUE(work_.ok()); }
  void TearDown() override {
    if (engine_ && engine_->running()) {
      engine_->send("quit");
      EXPECT_EQ(engine_->wait_exit(reply_ms), 0);
    }
  }

  // Starts the program in `directory`, by default the test's own empty one.
  void start(const std::string& directory = "") {
    engine_ = std::make_unique<child_process>(kelm_test::build_dir() + "/" + GetParam(), std::vector<std::string>{},
                                              directory.empty() ? work_.path() : directory);
    ASSERT_TRUE(engine_->running());
    engine_->send("uci");
    ASSERT_TRUE(engine_->read_until_prefix("uciok", reply_ms));
  }

  // The move of "bestmove ..." after `go` in `position_line`, and every line before it.
  std::string best_move(const std::string& position_line, const std::string& go, std::vector<std::string>* seen) {
    engine_->send(position_line);
    engine_->send(go);
    const auto line = engine_->read_until_prefix("bestmove ", search_timeout_ms, seen);
    if (!line) return "";
    const std::size_t end = line->find(' ', 9);
    return line->substr(9, end == std::string::npos ? std::string::npos : end - 9);
  }

  static std::vector<char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static bool searched(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      if (l.rfind("info depth ", 0) == 0 || l.find(" depth 3 ") != std::string::npos) return true;
    }
    return false;
  }

  scratch_dir work_;
  std::unique_ptr<child_process> engine_;
};

TEST_P(UciBook, DefaultBookInTheWorkingDirectoryAnswersTheOpening) {
  KELM_REQUIRE_FILE(path, kelm_test::book_file());
  std::filesystem::create_symlink(path, work_.file("performance.bin"));
  start();
  const std::set<std::string> listed = {"e2e4", "d2d4", "c2c4"};
  for (int game = 0; game < 4; ++game) {
    engine_->send("ucinewgame");
    std::vector<std::string> seen;
    const std::string played = best_move("position startpos", "go depth 12", &seen);
    EXPECT_TRUE(listed.count(played)) << played;
    EXPECT_FALSE(searched(seen)) << "a book move is played without a search";
  }
  // Infinite searches do not ask the book.
  engine_->send("position startpos");
  engine_->send("go infinite");
  const auto first = engine_->read_until(
      [](const std::string& l) { return l.rfind("info depth ", 0) == 0 || l.rfind("bestmove ", 0) == 0; }, reply_ms);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rfind("info depth ", 0), 0u) << "an infinite search answered without searching: " << *first;
  engine_->send("stop");
  EXPECT_TRUE(engine_->read_until_prefix("bestmove ", search_timeout_ms));

  // Without OwnBook the engine searches.
  engine_->send("setoption name OwnBook value false");
  std::vector<std::string> seen;
  EXPECT_FALSE(best_move("position startpos", "go depth 3", &seen).empty());
  EXPECT_TRUE(searched(seen));
}

// Analysis in a GUI or in python-chess sets "UCI_AnalyseMode": every position is then
// searched, book or not, and a timed "go" shows its lines. Off again, the book answers.
TEST_P(UciBook, AnalyseModeSearchesBookPositions) {
  KELM_REQUIRE_FILE(path, kelm_test::book_file());
  std::filesystem::create_symlink(path, work_.file("performance.bin"));
  start();
  engine_->send("setoption name UCI_AnalyseMode value true");
  for (const char* go : {"go movetime 300", "go wtime 60000 btime 60000", "go depth 5"}) {
    std::vector<std::string> seen;
    EXPECT_FALSE(best_move("position startpos", go, &seen).empty()) << go;
    EXPECT_TRUE(searched(seen)) << go << ": a book move without a search in analysis";
  }
  engine_->send("setoption name UCI_AnalyseMode value false");
  std::vector<std::string> seen;
  const std::string played = best_move("position startpos", "go depth 5", &seen);
  EXPECT_TRUE(std::set<std::string>({"e2e4", "d2d4", "c2c4"}).count(played)) << played;
  EXPECT_FALSE(searched(seen)) << "a book move is played without a search";
}

// The build leaves a copy of the project's book beside the programs, so an engine started
// in build/ (by make run, or by a GUI that starts it in its own directory) plays from it
// on a clock at once.
TEST_P(UciBook, BuildDirectoryHoldsTheBookUnderItsDefaultName) {
  KELM_REQUIRE_FILE(book, kelm_test::book_file());
  KELM_REQUIRE_FILE(copy, kelm_test::build_dir() + "/performance.bin");
  EXPECT_TRUE(file_bytes(copy) == file_bytes(book)) << copy << " differs from " << book;
  start(kelm_test::build_dir());
  std::vector<std::string> seen;
  const std::string played = best_move("position startpos", "go wtime 60000 btime 60000", &seen);
  EXPECT_TRUE(std::set<std::string>({"e2e4", "d2d4", "c2c4"}).count(played)) << played;
  EXPECT_FALSE(searched(seen)) << "a book move is played without a search";
}

// The castle is also found in a book whose path holds two blanks in a row: the value of
// "setoption" is the path as sent, though the words before it may be parted by any
// blanks and tabs.
TEST_P(UciBook, CastleWrittenOnTheRookSquareIsPlayed) {
  const char* fen = "r3k2r/pppq1ppp/2npbn2/4p3/4P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1";
  const position pos = position_from(fen);
  std::filesystem::create_directory(work_.file("my  books"));
  for (const char* book : {"castles.bin", "my  books/castles.bin"})
    work_.write(book, book_bytes({{pos.hash, book_move_word("e1h1"), 1}}));
  start();
  for (const char* option : {"setoption name BookFile value castles.bin",
                             "\tsetoption  name\tBookFile   value my  books/castles.bin"}) {
    engine_->send(option);
    std::vector<std::string> seen;
    EXPECT_EQ(best_move(std::string("position fen ") + fen, "go depth 12", &seen), "e1g1") << option;
    EXPECT_FALSE(searched(seen)) << option;
  }
}

// A missing book, noise and a directory under the book's name: the engine searches.
TEST_P(UciBook, MissingOrBrokenBooksMakeTheEngineSearch) {
  std::mt19937 random(3);
  std::vector<unsigned char> noise(40000);
  for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
  work_.write("noise.bin", noise);
  std::filesystem::create_directory(work_.file("folder.bin"));
  start();
  for (const char* book : {"absent.bin", "noise.bin", "folder.bin"}) {
    engine_->send(std::string("setoption name BookFile value ") + book);
    std::vector<std::string> seen;
    EXPECT_FALSE(best_move("position startpos", "go depth 3", &seen).empty()) << book;
    for (const std::string& line : seen) EXPECT_EQ(line.find("book"), std::string::npos) << line;
    EXPECT_TRUE(searched(seen)) << book;
  }
}

TEST_P(UciBook, FifoAsBookIsRefusedWithoutWaitingForAWriter) {
  // Under the default name, so that the first "isready" opens it, and by option.
  ASSERT_EQ(mkfifo(work_.file("performance.bin").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(work_.file("pipe.bin").c_str(), 0600), 0);
  start();
  engine_->send("isready");
  ASSERT_TRUE(engine_->read_until_prefix("readyok", reply_ms)) << "blocked opening the default book";
  engine_->send("setoption name BookFile value pipe.bin");
  engine_->send("isready");
  ASSERT_TRUE(engine_->read_until_prefix("readyok", reply_ms)) << "blocked opening the book option";
  std::vector<std::string> seen;
  EXPECT_FALSE(best_move("position startpos", "go depth 3", &seen).empty());
  EXPECT_TRUE(searched(seen));
}

// A book cut to nothing after the engine opened it: "go" searches and the engine plays on.
TEST_P(UciBook, BookTruncatedAfterItWasOpenedMakesTheEngineSearch) {
  const position pos = position_from(start_fen);
  std::vector<book_record> records;
  for (uint64_t key = 1; key <= 500; ++key) records.push_back({key, 1, 1});
  records.push_back({pos.hash, book_move_word("e2e4"), 1});
  const std::string book = work_.write("performance.bin", book_bytes(records));
  start();
  engine_->send("isready");
  ASSERT_TRUE(engine_->read_until_prefix("readyok", reply_ms));
  std::filesystem::resize_file(book, 0);
  for (int move = 0; move < 2; ++move) {
    std::vector<std::string> seen;
    const std::string played = best_move("position startpos", "go depth 3", &seen);
    EXPECT_FALSE(played.empty());
    EXPECT_TRUE(searched(seen));
  }
  EXPECT_TRUE(engine_->running());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, UciBook, ::testing::Values("kelm", "kelm_dual"));

}  // namespace
