// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's binding to the bitbase library, against stand-in libraries that record
// what they receive (tests/support/egbb_recorder) and against build/egbb/.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/board_tables.h"
#include "board/position.h"
#include "egbb/bitbases.h"
#include "eval/weights.h"
#include "probe_args.h"
#include "shell/bitbase_reload.h"
#include "support/egbb_recorder/recorder_state.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"

namespace {

std::string recorder_directory(const std::string& variant) {
  return kelm_test::build_dir() + "/test-egbb/" + variant + "/";
}

// The record of the recording library the binding has loaded from `directory`, or null
// when no library of that path is loaded in the process.
recorder_record* loaded_record(const std::string& library_path) {
  void* handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  const auto state = reinterpret_cast<recorder_state_function>(dlsym(handle, "recorder_state"));
  dlclose(handle);  // the binding keeps its own reference
  return state == nullptr ? nullptr : state();
}

bool library_is_loaded(const std::string& library_path) {
  void* handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

class Binding : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    board_tables_init();
    piece_value_fill();
  }
  void TearDown() override { bitbases_load("/nonexistent/", 0); }  // unload whatever a test loaded

  // Loads the recording library and returns its record.
  recorder_record* load_recorder(int32_t cache_bytes = 16 << 20) {
    const std::string directory = recorder_directory("recorder");
    if (!bitbases_load(directory.c_str(), cache_bytes)) return nullptr;
    return loaded_record(directory + "egbbdll.so");
  }

  // The arguments the library receives when the binding probes `fen`.
  probe_args probed_arguments(const char* fen, recorder_record* record, bool* found = nullptr,
                              int32_t* score = nullptr) {
    position pos;
    board_from_fen(pos, fen);
    int32_t value = 0;
    const bool answer = bitbases_probe(pos, value);
    if (found != nullptr) *found = answer;
    if (score != nullptr) *score = value;
    const int* a = record->probe_arguments;
    return {a[0], a[1], a[2], {a[3], a[5], a[7]}, {a[4], a[6], a[8]}};
  }
};

TEST_F(Binding, LoadPassesTheDirectoryTextTheCacheInBytesAndOne) {
  recorder_record* record = load_recorder();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->load_calls, 1);
  EXPECT_EQ(std::string(record->directory), recorder_directory("recorder"));  // without the file name
  EXPECT_EQ(record->cache_size, 16 * (1 << 20));
  EXPECT_EQ(record->load_options, 1);

  // Loading again unloads first: a fresh library instance sees one call with the new size.
  record = load_recorder(64 << 20);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->load_calls, 1);
  EXPECT_EQ(record->cache_size, 64 * (1 << 20));
}

// "SyzygyPath": the library of the bitbase directory gets that directory and then each
// Syzygy directory that exists, one per line; the others are named and left out.
TEST_F(Binding, SyzygyDirectoriesFollowTheBitbaseDirectoryOnePerLine) {
  scratch_dir first;
  scratch_dir second;
  ASSERT_TRUE(first.ok() && second.ok());
  const std::string directory = recorder_directory("recorder");
  testing::internal::CaptureStdout();
  bitbases_reload(directory.c_str(), 16, (first.path() + ":" + first.file("none") + "::" + second.path()).c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "info string SyzygyPath: " + first.file("none") + " is not a directory, ignored\n");
  ASSERT_TRUE(bitbases_available);
  recorder_record* record = loaded_record(directory + "egbbdll.so");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->directory), directory + "\n" + first.path() + "\n" + second.path());

  // Without Syzygy directories the text is the bitbase directory as given.
  for (const char* none : {"", "<empty>"}) {
    bitbases_reload(directory.c_str(), 16, none);
    record = loaded_record(directory + "egbbdll.so");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->directory), directory) << none;
  }
}

// The library path is the directory text followed by the file name, with no separator added.
TEST_F(Binding, LibraryPathIsTheDirectoryTextFollowedByTheFileName) {
  scratch_dir dir;
  ASSERT_TRUE(dir.ok());
  std::filesystem::copy_file(recorder_directory("recorder") + "egbbdll.so", dir.file("tbegbbdll.so"));

  const std::string without_separator = dir.file("tb");
  ASSERT_TRUE(bitbases_load(without_separator.c_str(), 16 << 20));
  recorder_record* record = loaded_record(dir.file("tbegbbdll.so"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->directory), without_separator);

  // With the separator the same directory has no library.
  EXPECT_FALSE(bitbases_load(dir.with_separator().c_str(), 16 << 20));
}

TEST_F(Binding, FailedLoadsLeaveNoLibraryAndNoProbe) {
  scratch_dir dir;
  ASSERT_TRUE(dir.ok());
  dir.write("egbbdll.so", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  const std::string no_probe = recorder_directory("no-probe");
  const std::string no_load = recorder_directory("no-load");
  const std::string too_long = "/tmp/" + std::string(bitbase_path_size - 15, 'd') + "/";
  const std::string failing[] = {no_probe, no_load, dir.with_separator(), "/nonexistent/kelm/", too_long};
  for (const std::string& directory : failing) {
    ASSERT_NE(load_recorder(), nullptr);  // a working library first: the failure must drop it
    EXPECT_FALSE(bitbases_load(directory.c_str(), 16 << 20)) << directory;
    EXPECT_FALSE(library_is_loaded(recorder_directory("recorder") + "egbbdll.so")) << directory;
    EXPECT_FALSE(library_is_loaded(directory + "egbbdll.so")) << directory;
    position pos;
    board_from_fen(pos, "8/8/8/8/8/8/8/K6k w - - 0 1");
    int32_t score = 0;
    EXPECT_FALSE(bitbases_probe(pos, score));
    EXPECT_EQ(score, egbb_no_answer);
  }
}

// The longest directory text that fits the path buffer with the file name still loads.
TEST_F(Binding, DirectoryTextUpToTheBufferLoads) {
  scratch_dir dir;
  ASSERT_TRUE(dir.ok());
  const std::size_t room = bitbase_path_size - sizeof bitbase_library_name;  // file name and zero
  std::string directory = dir.with_separator();
  ASSERT_LT(directory.size(), room);
  directory += std::string(room - directory.size() - 1, 'x') + "/";
  ASSERT_EQ(directory.size(), room);
  std::filesystem::create_directory(directory);
  std::filesystem::copy_file(recorder_directory("recorder") + "egbbdll.so", directory + "egbbdll.so");
  EXPECT_TRUE(bitbases_load(directory.c_str(), 16 << 20));
  EXPECT_FALSE(bitbases_load((directory + "y/").c_str(), 16 << 20));
}

struct argument_case {
  const char* fen;
  probe_args expected;
};

// Slots: white pieces after the king in list order (queens, rooks, bishops, knights), white
// pawns, then black likewise; codes white queen 2 .. pawn 6, black queen 8 .. pawn 12.
const argument_case argument_cases[] = {
    {"4k3/8/8/8/8/8/8/4K2R b K - 0 1", args_of(1, "e1", "e8", {{3, "h1"}})},
    {"8/8/8/8/8/2n5/PP6/k1K5 w - - 0 1", args_of(0, "c1", "a1", {{6, "a2"}, {6, "b2"}, {11, "c3"}})},
    {"4k3/8/8/8/8/8/8/NB1QK3 w - - 0 1", args_of(0, "e1", "e8", {{2, "d1"}, {4, "b1"}, {5, "a1"}})},
    {"q2rk3/8/8/8/8/8/8/4K3 w - - 0 1", args_of(0, "e1", "e8", {{8, "a8"}, {9, "d8"}})},
    {"4k3/8/5n2/8/2b5/8/8/4K3 b - - 0 1", args_of(1, "e1", "e8", {{10, "c4"}, {11, "f6"}})},
    {"4k3/2p5/8/8/8/8/8/3QK3 w - - 0 1", args_of(0, "e1", "e8", {{2, "d1"}, {12, "c7"}})},
    {"8/8/8/3k4/8/8/8/3K4 w - - 0 1", args_of(0, "d1", "d5", {})},
};

TEST_F(Binding, ProbeBuildsTheNineArgumentsFromTheMenLists) {
  recorder_record* record = load_recorder();
  ASSERT_NE(record, nullptr);
  for (const argument_case& c : argument_cases) {
    EXPECT_EQ(probed_arguments(c.fen, record), c.expected) << c.fen;
  }
}

TEST_F(Binding, ProbeReportsTheLibraryAnswer) {
  recorder_record* record = load_recorder();
  ASSERT_NE(record, nullptr);
  const char* krk = "4k3/8/8/8/8/8/8/4K2R b K - 0 1";
  struct {
    int answer;
    bool found;
  } cases[] = {{egbb_no_answer, false}, {0, true}, {-28970, true}, {123, true}};
  for (const auto& c : cases) {
    record->probe_answer = c.answer;
    bool found = !c.found;
    int32_t score = 0;
    probed_arguments(krk, record, &found, &score);
    EXPECT_EQ(found, c.found) << c.answer;
    EXPECT_EQ(score, c.answer);
  }
}

TEST_F(Binding, MoreThanThreeMenBesidesTheKingsAreNotProbed) {
  recorder_record* record = load_recorder();
  ASSERT_NE(record, nullptr);
  record->probe_answer = 0;
  const char* fens[] = {"4k3/8/8/8/8/8/PPPP4/4K3 w - - 0 1", "rn2k3/8/8/8/8/8/8/RN2K3 w - - 0 1",
                        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"};
  for (const char* fen : fens) {
    position pos;
    board_from_fen(pos, fen);
    int32_t score = 0;
    EXPECT_FALSE(bitbases_probe(pos, score)) << fen;
    EXPECT_EQ(score, egbb_no_answer) << fen;
  }
  EXPECT_EQ(record->probe_calls, 0);
}

// The arguments carry no en-passant square, so a position right after a double step that
// can be taken en passant is not probed; the same men without the right are.
TEST_F(Binding, PositionsWithAnEnPassantCaptureAreNotProbed) {
  recorder_record* record = load_recorder();
  ASSERT_NE(record, nullptr);
  record->probe_answer = 0;
  const struct {
    const char* fen;
    bool probed;
  } cases[] = {
      {"8/8/8/8/1pP5/8/8/k1K5 b - c3 0 1", false},      // bxc3 en passant is legal
      {"8/8/8/8/1pP5/8/8/k1K5 b - - 0 1", true},        // the same men, no right
      {"k7/8/8/4Pp2/8/8/8/2K5 w - f6 0 1", false},      // white to take, with a pawn each
      {"k7/8/8/3P1p2/8/8/8/2K5 w - f6 0 1", true},      // no pawn beside it: the square is dropped
  };
  for (const auto& c : cases) {
    const int calls = record->probe_calls;
    position pos;
    board_from_fen(pos, c.fen);
    int32_t score = 1;
    EXPECT_EQ(bitbases_probe(pos, score), c.probed) << c.fen;
    EXPECT_EQ(record->probe_calls - calls, c.probed ? 1 : 0) << c.fen;
    if (!c.probed) {
      EXPECT_EQ(score, egbb_no_answer) << c.fen;
    }
  }
}

// The whole chain on build/egbb/: position, arguments, library, Gaviota's and Syzygy's tables.
struct endgame_case {
  const char* fen;
  int expected;  // +1 won, 0 drawn, -1 lost for the side to move; 2 no answer
};

const endgame_case endgame_cases[] = {
    {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1},   // KQK
    {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", -1},
    {"7k/8/6Q1/8/8/8/8/K7 b - - 0 1", 0},    // stalemate
    {"k7/1Q6/8/8/8/8/8/K7 b - - 0 1", 0},    // the queen hangs
    {"4k3/8/8/8/8/8/8/4K2R b K - 0 1", -1},  // KRK, castling right ignored
    {"k7/1R6/8/8/8/8/8/K7 b - - 0 1", 0},
    {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", -1},  // black rook
    {"7k/3KP3/8/8/8/8/8/8 w - - 0 1", 1},    // KPK, the pawn queens
    {"7k/3KP3/8/8/8/8/8/8 b - - 0 1", -1},
    {"k7/8/8/8/8/8/P7/4K3 w - - 0 1", 0},    // rook pawn, king in the corner
    {"8/8/8/8/8/8/3kp3/7K w - - 0 1", -1},   // black pawn queens
    {"4k3/8/8/8/8/8/P7/3QK3 w - - 0 1", 1},  // four men, from the Syzygy tables
    {"4k3/8/8/8/8/8/8/r2QK3 w - - 0 1", 1},   // KQKR, the queen takes the rook
    {"4k3/8/8/8/8/8/8/r2QK3 b - - 0 1", 0},   // the rook takes the queen
    {"8/r7/8/3k4/8/7Q/8/4K3 b - - 0 1", -1},  // KQKR
    {"8/8/8/8/4k3/8/8/2BNK3 w - - 0 1", 1},   // KBNK
    {"8/8/8/8/4k3/8/8/2NNK3 w - - 0 1", 0},   // two knights cannot force mate
};

TEST_F(Binding, EndgamesProbeThroughBuildEgbb) {
  const std::string directory = kelm_test::build_dir() + "/egbb/";
  if (!std::filesystem::exists(directory + "egbbdll.so")) GTEST_SKIP() << "build/egbb/egbbdll.so not built";
  ASSERT_TRUE(bitbases_load(directory.c_str(), 16 << 20));
  const bool syzygy = std::filesystem::exists(directory + "KQvKR.rtbw");
  for (const endgame_case& c : endgame_cases) {
    position pos;
    board_from_fen(pos, c.fen);
    if (pos.men_count > 3 && !syzygy) continue;  // four men need the Syzygy tables
    int32_t score = 0;
    const bool found = bitbases_probe(pos, score);
    if (c.expected == 2) {
      EXPECT_FALSE(found) << c.fen;
      EXPECT_EQ(score, egbb_no_answer) << c.fen;
      continue;
    }
    ASSERT_TRUE(found) << c.fen;
    EXPECT_EQ(score > 0 ? 1 : score < 0 ? -1 : 0, c.expected) << c.fen << ": " << score;
    if (c.expected != 0) {
      EXPECT_GT(std::abs(score), 3000) << c.fen;
      EXPECT_LT(std::abs(score), 29744) << c.fen;
    }
  }
}

}  // namespace
