// SPDX-License-Identifier: GPL-3.0-or-later
// The bitbase library build/egbb/egbbdll.so, called through its two exports the way the
// engine calls it, checked against the Gaviota probing library called directly.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library_handle.h"
#include "probe_args.h"
#include "support/scratch/scratch_dir.h"
#include "support/paths.h"

#ifdef KELM_HAVE_GAVIOTA
#include <gtb-probe.h>
#endif

namespace {

#ifdef KELM_HAVE_GAVIOTA
// Gaviota itself, initialised once on the installed tables.
struct gaviota_reference {
  bool ready = false;
  static gaviota_reference& get() {
    static gaviota_reference reference = [] {
      gaviota_reference r;
      const char** paths = tbpaths_add(tbpaths_init(), KELM_GAVIOTA_TABLES);
      tb_init(0, tb_CP4, paths);
      tbcache_init(4 << 20, 32);
      r.ready = tb_is_initialized() != 0 && tb_availability() != 0;
      return r;
    }();
    return reference;
  }
  // The outcome for the side to move and the distance to mate in plies.
  outcome ask(const probe_args& a, unsigned* plies) const {
    unsigned white_squares[5] = {static_cast<unsigned>(a.white_king), tb_NOSQUARE, tb_NOSQUARE, tb_NOSQUARE,
                                 tb_NOSQUARE};
    unsigned black_squares[5] = {static_cast<unsigned>(a.black_king), tb_NOSQUARE, tb_NOSQUARE, tb_NOSQUARE,
                                 tb_NOSQUARE};
    unsigned char white_pieces[5] = {tb_KING, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE};
    unsigned char black_pieces[5] = {tb_KING, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE, tb_NOPIECE};
    // Gaviota's piece types by the binding's codes 2..6 (queen, rook, bishop, knight, pawn).
    static constexpr unsigned char types[5] = {tb_QUEEN, tb_ROOK, tb_BISHOP, tb_KNIGHT, tb_PAWN};
    int w = 1, b = 1;
    for (int i = 0; i < 3; ++i) {
      if (a.code[i] == 0) continue;
      if (a.code[i] <= 6) {
        white_squares[w] = static_cast<unsigned>(a.square[i]);
        white_pieces[w++] = types[a.code[i] - 2];
      } else {
        black_squares[b] = static_cast<unsigned>(a.square[i]);
        black_pieces[b++] = types[a.code[i] - 8];
      }
    }
    unsigned info = tb_UNKNOWN;
    *plies = 0;
    if (!tb_probe_hard(a.side == 0 ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE, tb_NOSQUARE, tb_NOCASTLE, white_squares,
                       black_squares, white_pieces, black_pieces, &info, plies))
      return outcome::unknown;
    if (info == tb_DRAW) return outcome::draw;
    if (info != tb_WMATE && info != tb_BMATE) return outcome::unknown;
    return (info == tb_WMATE) == (a.side == 0) ? outcome::win : outcome::loss;
  }
};
#endif

class BitbaseLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    bitbase_library& library = bitbase_library::get();
    if (library.load != nullptr) library.load(egbb_directory().c_str(), 16 << 20, 1);
  }
};

// Chess facts about three-man endings, for the side to move.
struct known_case {
  const char* name;
  probe_args args;
  outcome expected;
};

const known_case known_cases[] = {
    {"KQK white to move wins", args_of(0, "e1", "e8", {{2, "d1"}}), outcome::win},
    {"KQK black to move loses", args_of(1, "e1", "e8", {{2, "d1"}}), outcome::loss},
    {"KQK black stalemated", args_of(1, "a1", "h8", {{2, "g6"}}), outcome::draw},
    {"KQK black takes the hanging queen", args_of(1, "a1", "a8", {{2, "b7"}}), outcome::draw},
    {"KRK black to move, rook on h1", args_of(1, "e1", "e8", {{3, "h1"}}), outcome::loss},
    {"KRK black takes the hanging rook", args_of(1, "a1", "a8", {{3, "b7"}}), outcome::draw},
    {"KPK pawn queens", args_of(0, "d7", "h8", {{6, "e7"}}), outcome::win},
    {"KPK black cannot stop the pawn", args_of(1, "d7", "h8", {{6, "e7"}}), outcome::loss},
    {"KPK rook pawn, black king in the corner", args_of(0, "e1", "a8", {{6, "a2"}}), outcome::draw},
    {"KBK is a draw", args_of(0, "e1", "e8", {{4, "c1"}}), outcome::draw},
    {"KNK is a draw", args_of(1, "e1", "e8", {{5, "b1"}}), outcome::draw},
    {"bare kings are a draw", args_of(0, "e1", "e8", {}), outcome::draw},
    {"black KQK, white to move loses", args_of(0, "e1", "e8", {{8, "d8"}}), outcome::loss},
    {"black pawn queens, white to move loses", args_of(0, "h1", "d2", {{12, "e2"}}), outcome::loss},
    {"black rook, black to move wins", args_of(1, "a1", "h8", {{9, "h2"}}), outcome::win},
};

TEST_F(BitbaseLibrary, KnownThreeManEndingsScoreForTheSideToMove) {
  REQUIRE_LIBRARY(library);
  for (const known_case& c : known_cases) {
    const int score = library.ask(c.args);
    EXPECT_EQ(outcome_of(score), c.expected) << c.name << ": score " << score;
    if (c.expected == outcome::win || c.expected == outcome::loss) {
      // A known result, not a mate score and not a plain evaluation.
      EXPECT_GT(std::abs(score), 3000) << c.name;
      EXPECT_LT(std::abs(score), 29744) << c.name;
    }
#ifdef KELM_HAVE_GAVIOTA
    unsigned plies = 0;
    EXPECT_EQ(gaviota_reference::get().ask(c.args, &plies), c.expected) << c.name << " (Gaviota itself)";
#endif
  }
}

#ifdef KELM_HAVE_GAVIOTA
// Every three-man position on a grid of squares, both sides to move, white and black
// pieces: the library agrees with Gaviota on the result, answers exactly where Gaviota
// answers, and scores a quicker mate higher.
TEST_F(BitbaseLibrary, AgreesWithGaviotaOnEveryThreeManEnding) {
  REQUIRE_LIBRARY(library);
  const gaviota_reference& reference = gaviota_reference::get();
  ASSERT_TRUE(reference.ready);
  const int piece_squares[] = {0, 7, 12, 27, 36, 45, 50, 63};
  const int white_kings[] = {0, 4, 9, 18, 27, 35, 42, 56, 60, 63};
  std::vector<std::pair<unsigned, int>> wins;  // plies to mate, |score|
  int answered = 0;
  for (int code : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
    const bool pawn = code == 6 || code == 12;
    for (int piece_square : piece_squares) {
      if (pawn && (piece_square < 8 || piece_square >= 56)) continue;
      for (int white_king : white_kings) {
        for (int black_king = 0; black_king < 64; ++black_king) {
          if (black_king == white_king || piece_square == white_king || piece_square == black_king) continue;
          for (int side = 0; side < 2; ++side) {
            probe_args a{side, white_king, black_king, {code, 0, 0}, {piece_square, 0, 0}};
            unsigned plies = 0;
            const outcome expected = reference.ask(a, &plies);
            const int score = library.ask(a);
            ASSERT_EQ(outcome_of(score), expected)
                << "side " << side << " kings " << white_king << "/" << black_king << " piece " << code << "@"
                << piece_square << ": library " << score << ", Gaviota " << outcome_name(expected);
            if (expected != outcome::unknown) ++answered;
            if (expected == outcome::win) wins.emplace_back(plies, score);
          }
        }
      }
    }
  }
  EXPECT_GT(answered, 50000);
  std::sort(wins.begin(), wins.end());
  for (std::size_t i = 1; i < wins.size(); ++i) {
    if (wins[i].first > wins[i - 1].first) {
      ASSERT_LT(wins[i].second, wins[i - 1].second) << "plies " << wins[i].first;
    } else {
      ASSERT_EQ(wins[i].second, wins[i - 1].second) << "plies " << wins[i].first;
    }
  }
}
#endif

TEST_F(BitbaseLibrary, PositionsWithoutTablesOrOutsideTheRulesAreNotAnswered) {
  REQUIRE_LIBRARY(library);
  const probe_args no_answer_cases[] = {
      args_of(0, "e1", "e8", {{2, "d1"}, {3, "a1"}, {4, "c1"}}),  // five men: no 5-men tables installed
      args_of(1, "e1", "e8", {{3, "a1"}, {9, "h8"}, {6, "a2"}}),  // KRPKR
      args_of(0, "e1", "e1", {{2, "d1"}}),                      // kings on one square
      args_of(0, "e1", "e8", {{2, "e8"}}),                      // piece on a king
      args_of(0, "e1", "e8", {{6, "a8"}}),                      // pawn on the last rank
      args_of(0, "e1", "e8", {{7, "d1"}}),                      // no such piece code
      args_of(0, "e1", "e8", {{2, "d1"}, {3, "d1"}}),           // two men on one square
      args_of(0, "e1", "e2", {{2, "d1"}}),                      // kings side by side
      args_of(0, "e1", "e8", {{2, "e7"}}),                      // white to move could take the black king
      args_of(1, "e1", "e8", {{2, "e7"}, {9, "a1"}}),           // black to move could take the white king
  };
  for (const probe_args& a : no_answer_cases) EXPECT_EQ(library.ask(a), egbb_no_answer);
  EXPECT_EQ(library.probe(2, 4, 60, 2, 3, 0, 0, 0, 0), egbb_no_answer);   // side
  EXPECT_EQ(library.probe(0, 64, 60, 2, 3, 0, 0, 0, 0), egbb_no_answer);  // king off the board
  EXPECT_EQ(library.probe(0, 4, -1, 2, 3, 0, 0, 0, 0), egbb_no_answer);
  EXPECT_EQ(library.probe(0, 4, 60, 2, 99, 0, 0, 0, 0), egbb_no_answer);  // piece off the board
}

TEST_F(BitbaseLibrary, TwoThreadsProbingAtOnceGetTheSerialAnswers) {
  REQUIRE_LIBRARY(library);
  std::vector<probe_args> positions;
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    probe_args a{static_cast<int>(random() % 2), static_cast<int>(random() % 64), static_cast<int>(random() % 64),
                 {static_cast<int>(2 + random() % 5), 0, 0}, {static_cast<int>(random() % 64), 0, 0}};
    positions.push_back(a);
  }
  std::vector<int> serial;
  for (const probe_args& a : positions) serial.push_back(library.ask(a));

  std::vector<int> answers[2];
  auto worker = [&](int t) {
    for (int round = 0; round < 20; ++round) {
      for (const probe_args& a : positions) answers[t].push_back(library.ask(a));
    }
  };
  std::thread first(worker, 0);
  std::thread second(worker, 1);
  first.join();
  second.join();
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(answers[t].size(), positions.size() * 20);
    for (std::size_t i = 0; i < answers[t].size(); ++i) ASSERT_EQ(answers[t][i], serial[i % positions.size()]);
  }
}

// Probes a spread of three-man positions; every answer is 99999 or a score of the library's range.
void probe_every_three_man_kind(const bitbase_library& library) {
  for (int code : {2, 3, 4, 5, 6}) {
    for (int square : {3, 11, 30, 47}) {
      for (int side = 0; side < 2; ++side) {
        const int score = library.ask({side, 4, 60, {code, 0, 0}, {square, 0, 0}});
        EXPECT_TRUE(score == egbb_no_answer || std::abs(score) < 29744) << score;
      }
    }
  }
}

// Offset of the first compressed block of a table file (the word at byte 32).
std::size_t first_block_of(const std::vector<unsigned char>& table) {
  return table[32] | table[33] << 8 | table[34] << 16 | static_cast<std::size_t>(table[35]) << 24;
}

// Directories of any content: the load reports failure or the probes answer 99999 or a
// plain score; nothing crashes.
TEST_F(BitbaseLibrary, DirectoriesOfAnyContentNeverCrashTheLibrary) {
  REQUIRE_LIBRARY(library);
  const probe_args kqk = args_of(0, "e1", "e8", {{2, "d1"}});

  scratch_dir empty;
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(library.load(empty.with_separator().c_str(), 16 << 20, 1), 0);
  EXPECT_EQ(library.ask(kqk), egbb_no_answer);

  EXPECT_EQ(library.load("/nonexistent/kelm/tables/", 16 << 20, 1), 0);
  EXPECT_EQ(library.ask(kqk), egbb_no_answer);
  EXPECT_EQ(library.load("", 16 << 20, 1), 0);
  EXPECT_EQ(library.load(std::string(5000, 'x').c_str(), 16 << 20, 1), 0);
  EXPECT_EQ(library.ask(kqk), egbb_no_answer);

  // Garbage and truncated files under the names of real tables.
  scratch_dir broken;
  ASSERT_TRUE(broken.ok());
  std::mt19937 random(11);
  std::vector<unsigned char> noise(70000);
  for (unsigned char& byte : noise) byte = static_cast<unsigned char>(random());
  broken.write("kqk.gtb.cp4", noise);
  broken.write("kpk.gtb.cp4", {});
  const std::string real_table = kelm_test::build_dir() + "/egbb/krk.gtb.cp4";
  std::ifstream real(real_table, std::ios::binary);
  const std::vector<unsigned char> real_table_bytes(std::istreambuf_iterator<char>(real), {});
  ASSERT_GT(real_table_bytes.size(), 1000u);
  std::vector<unsigned char> head(real_table_bytes.begin(), real_table_bytes.begin() + 1000);
  broken.write("krk.gtb.cp4", head);
  std::filesystem::create_directory(broken.file("kbk.gtb.cp4"));  // a directory under a table's name
  broken.write("knk.gtb.cp4", std::vector<unsigned char>(real_table_bytes.begin(), real_table_bytes.end()));
  // The broken files are left out alone: the one laid out soundly beside them loads
  // (another ending's table under its name: wrong answers, safe probes).
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(library.load(broken.with_separator().c_str(), 16 << 20, 1), 1);
  const std::string said = ::testing::internal::GetCapturedStdout();
  for (const char* name : {"kqk", "kpk", "krk", "kbk"}) {
    const std::string named = "info string bitbases: " + broken.file(std::string(name) + ".gtb.cp4") + ": ";
    EXPECT_NE(said.find(named), std::string::npos) << name << ": " << said;
  }
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
  EXPECT_EQ(library.ask(kqk), egbb_no_answer);
  probe_every_three_man_kind(library);

  // A table laid out correctly whose compressed blocks are noise: the answers may be
  // wrong, but probing it is safe.
  scratch_dir noisy;
  ASSERT_TRUE(noisy.ok());
  std::vector<unsigned char> scrambled = real_table_bytes;
  for (std::size_t i = first_block_of(scrambled) + 16; i < scrambled.size(); ++i)
    scrambled[i] = static_cast<unsigned char>(random());
  noisy.write("krk.gtb.cp4", scrambled);
  library.load(noisy.with_separator().c_str(), 0, 1);  // a zero cache is raised to the minimum
  probe_every_three_man_kind(library);

  // A good directory after all that answers again.
  EXPECT_EQ(library.load(egbb_directory().c_str(), 16 << 20, 1), 1);
  EXPECT_EQ(outcome_of(library.ask(kqk)), outcome::win);
}

// A Gaviota table of noise whose block index is laid out soundly: 40 header bytes, the
// offsets of `blocks` blocks of `block_bytes` each, rising to the file's end.
std::vector<unsigned char> noise_table(int blocks, int block_bytes, unsigned seed) {
  std::mt19937 random(seed);
  const uint32_t first_block = 40 + 4 * static_cast<uint32_t>(blocks + 1);
  std::vector<unsigned char> table(first_block);
  for (int i = 0; i < 40; ++i) table[i] = static_cast<unsigned char>(random());
  auto put = [&table](std::size_t at, uint32_t word) {
    for (int b = 0; b < 4; ++b) table[at + b] = static_cast<unsigned char>(word >> (8 * b));
  };
  put(32, first_block);
  for (int i = 0; i <= blocks; ++i) put(40 + 4 * i, first_block + static_cast<uint32_t>(i * block_bytes));
  for (int i = 0; i < blocks * block_bytes; ++i) table.push_back(static_cast<unsigned char>(random()));
  return table;
}

// A damaged Gaviota table is no answer, never a draw. Gaviota trusts the block index:
// asked about a position past its end it answers from memory it does not own. A
// table whose index is far too short for its ending is refused at load.
TEST_F(BitbaseLibrary, GarbageFiveManGaviotaTableWithASoundIndexGivesNoAnswer) {
  REQUIRE_LIBRARY(library);
  const probe_args won = args_of(0, "e1", "e8", {{2, "d1"}, {3, "h1"}, {9, "a8"}});  // KQR v KR
  std::mt19937 random(17);
  for (const int blocks : {1, 16, 400}) {
    scratch_dir noisy;
    ASSERT_TRUE(noisy.ok());
    noisy.write("kqrkr.gtb.cp4", noise_table(blocks, 1000, 5));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(library.load(noisy.with_separator().c_str(), 16 << 20, 1), 0) << blocks;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "info string bitbases: " + noisy.file("kqrkr.gtb.cp4") +
                  ": not a sound Gaviota table (truncated or damaged), left out\n");
    EXPECT_EQ(library.ask(won), egbb_no_answer) << blocks << " blocks";
    for (int i = 0; i < 100; ++i) {
      int squares[5];
      for (int j = 0; j < 5; ++j) {
        do squares[j] = static_cast<int>(random() % 64);
        while (std::find(squares, squares + j, squares[j]) != squares + j);
      }
      const probe_args any{static_cast<int>(random() % 2), squares[0], squares[1], {2, 3, 9},
                           {squares[2], squares[3], squares[4]}};
      ASSERT_EQ(library.ask(any), egbb_no_answer) << blocks << " blocks, position " << i;
    }
  }
}

// Tables in a subdirectory of the bitbase directory are found too.
TEST_F(BitbaseLibrary, FindsTablesInSubdirectories) {
  REQUIRE_LIBRARY(library);
  scratch_dir top;
  ASSERT_TRUE(top.ok());
  std::filesystem::create_directory(top.file("3men"));
  std::filesystem::create_symlink(kelm_test::build_dir() + "/egbb/krk.gtb.cp4", top.file("3men/krk.gtb.cp4"));
  EXPECT_EQ(library.load(top.with_separator().c_str(), 16 << 20, 1), 1);
  EXPECT_EQ(outcome_of(library.ask(args_of(1, "e1", "e8", {{3, "h1"}}))), outcome::loss);
  EXPECT_EQ(library.ask(args_of(0, "e1", "e8", {{2, "d1"}})), egbb_no_answer);  // no KQK table there
}

}  // namespace
