// SPDX-License-Identifier: GPL-3.0-or-later
// Syzygy tables in the bitbase library: the 3-men answers agree with Gaviota's, the
// 4-men answers agree with the best of their moves (played with the engine's own move
// generator), the score bands keep Gaviota above Syzygy, and damaged files are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/attacks.h"
#include "board/board_tables.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/weights.h"
#include "fen_text.h"
#include "library_handle.h"
#include "probe_args.h"
#include "support/scratch/scratch_dir.h"

namespace {

// The third load argument: 1 as the engine passes it, 2 for win/draw/loss files only.
constexpr int engine_load = 1;
constexpr int wdl_only_load = 2;
constexpr int cache_bytes = 16 << 20;

bool syzygy_file(const std::string& name) { return name.ends_with(".rtbw") || name.ends_with(".rtbz"); }
bool gaviota_file(const std::string& name) { return name.find(".gtb.cp") != std::string::npos; }
bool three_man_syzygy_file(const std::string& name) { return syzygy_file(name) && name.size() == 9; }

// Links the files of `from` that `wanted` accepts into `into`; returns how many.
int link_tables(const std::string& from, const scratch_dir& into, bool (*wanted)(const std::string&)) {
  int linked = 0;
  std::error_code failed;
  for (const auto& item : std::filesystem::directory_iterator(from, failed)) {
    const std::string name = item.path().filename().string();
    if (!wanted(name)) continue;
    std::filesystem::create_symlink(std::filesystem::canonical(item.path()), into.file(name));
    ++linked;
  }
  return linked;
}

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The five Syzygy result classes for the side to move, read off a library score.
enum class wdl { loss, blessed_loss, draw, cursed_win, win, none };

wdl wdl_of(int score) {
  if (score == egbb_no_answer) return wdl::none;
  if (score >= 3000) return wdl::win;
  if (score <= -3000) return wdl::loss;
  if (score == 1) return wdl::cursed_win;
  if (score == -1) return wdl::blessed_loss;
  return score == 0 ? wdl::draw : wdl::none;
}

// Win, draw or loss with the fifty-move rule set aside.
int plain_result(wdl w) { return w == wdl::win || w == wdl::cursed_win ? 1 : w == wdl::draw ? 0 : -1; }

// The library's arguments for an engine position of at most five men.
probe_args args_of_position(const position& pos) {
  probe_args a{pos.side, 0, 0, {0, 0, 0}, {0, 0, 0}};
  static constexpr int code_of_kind[10] = {6, 12, 5, 11, 4, 10, 3, 9, 2, 8};
  int slot = 0;
  for (int index = 0; index < 64; ++index) {
    const piece p = pos.cells[square_of_index[index]];
    if (p == cell_empty) continue;
    const int kind = kind_of_piece[p];
    if (kind == kind_white_king) {
      a.white_king = index;
    } else if (kind == kind_black_king) {
      a.black_king = index;
    } else if (slot < 3) {
      a.code[slot] = code_of_kind[kind];
      a.square[slot++] = index;
    }
  }
  return a;
}

// Whether a man of the given colour (the king aside) attacks `target` on an 8 x 8 board
// of FEN letters and '.' (index a1 = 0).
bool attacks(const char* board, bool white, int target) {
  for (int from = 0; from < 64; ++from) {
    const char c = board[from];
    if (c == '.' || c == 'K' || c == 'k' || (c >= 'A' && c <= 'Z') != white) continue;
    const int df = target % 8 - from % 8;
    const int dr = target / 8 - from / 8;
    const char kind = static_cast<char>(c & ~('a' - 'A'));
    if (kind == 'P' && std::abs(df) == 1 && dr == (white ? 1 : -1)) return true;
    if (kind == 'N' && std::abs(df * dr) == 2) return true;
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = std::abs(df) == std::abs(dr);
    if (!((kind == 'R' || kind == 'Q') && straight) && !((kind == 'B' || kind == 'Q') && diagonal)) continue;
    const int step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
    bool open = true;
    for (int at = from + step; at != target; at += step) open = open && board[at] == '.';
    if (open) return true;
  }
  return false;
}

// A random legal position of two kings and two more men (pawns not on the first or last
// rank), with the side that has just moved not in check.
class random_four_men {
 public:
  explicit random_four_men(unsigned seed) : random_(seed) {}

  void next(position& pos) {
    for (;;) {
      char board[64];
      for (char& c : board) c = '.';
      const int white_king = place(board, 'K', false);
      const int black_king = place(board, 'k', false);
      if (std::abs(white_king % 8 - black_king % 8) <= 1 && std::abs(white_king / 8 - black_king / 8) <= 1) continue;
      for (int i = 0; i < 2; ++i) {
        const char letter = "QRBNP"[random_() % 5];
        place(board, (random_() & 1) != 0 ? letter : static_cast<char>(letter + ('a' - 'A')), letter == 'P');
      }
      const bool white_to_move = (random_() & 1) != 0;
      if (attacks(board, white_to_move, white_to_move ? black_king : white_king)) continue;
      fen_ = fen_from_cells(board, white_to_move);
      board_from_fen(pos, fen_.c_str());
      return;
    }
  }
  // The FEN of the last position drawn.
  const std::string& fen() const { return fen_; }

 private:
  // Puts the man on a free square and returns the square.
  int place(char* board, char letter, bool pawn) {
    for (;;) {
      const int index = static_cast<int>(random_() % 64);
      if (board[index] != '.' || (pawn && (index < 8 || index >= 56))) continue;
      board[index] = letter;
      return index;
    }
  }
  std::mt19937 random_;
  std::string fen_;
};

// Whether a legal move is a double pawn step beside an enemy pawn: the position after it
// has an en-passant capture, which the library cannot be told about.
bool opens_en_passant(const position& pos, move m) {
  const square from = move_from(m);
  const square to = move_to(m);
  if ((pos.cells[from] & mask_pawn) == 0 || (to - from != 32 && from - to != 32)) return false;
  const piece enemy_pawn = pawn_of_colour[pos.side ^ 1];
  return pos.cells[to - 1] == enemy_pawn || pos.cells[to + 1] == enemy_pawn;
}

bool zeroing(const position& pos, move m) {
  return (pos.cells[move_from(m)] & mask_pawn) != 0 || pos.cells[move_to(m)] != cell_empty;
}

class SyzygyTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    board_tables_init();
    piece_value_fill();
  }
  void SetUp() override {
    if (!std::filesystem::exists(egbb_directory() + "KQvKR.rtbw")) GTEST_SKIP() << "build/egbb/ holds no Syzygy tables";
  }
  void TearDown() override {
    bitbase_library& library = bitbase_library::get();
    if (library.load != nullptr) library.load(egbb_directory().c_str(), cache_bytes, engine_load);
  }
};

#ifdef KELM_HAVE_GAVIOTA
// Whether the arguments of a three-man probe describe a legal position: distinct squares,
// kings apart, no pawn on the first or last rank, the side that has just moved not in check.
bool legal_three_men(int side, int white_king, int black_king, int code, int man) {
  if (white_king == black_king || man == white_king || man == black_king) return false;
  if (std::abs(white_king % 8 - black_king % 8) <= 1 && std::abs(white_king / 8 - black_king / 8) <= 1) return false;
  if ((code == 6 || code == 12) && (man < 8 || man >= 56)) return false;
  char board[64];
  for (char& c : board) c = '.';
  board[white_king] = 'K';
  board[black_king] = 'k';
  board[man] = (code < 8 ? "..QRBNP" : "........qrbnp")[code];
  return !attacks(board, side == 0, side == 0 ? black_king : white_king);
}

// Every legal three-man position, both sides to move, white and black men: Syzygy alone
// and Gaviota alone give the same result, each in its own band.
TEST_F(SyzygyTables, ThreeManAnswersAgreeWithGaviotaOnEveryLegalPosition) {
  REQUIRE_LIBRARY(library);
  scratch_dir gaviota_only;
  scratch_dir syzygy_only;
  ASSERT_TRUE(gaviota_only.ok() && syzygy_only.ok());
  ASSERT_EQ(link_tables(KELM_GAVIOTA_TABLES, gaviota_only, gaviota_file), 5);
  ASSERT_EQ(link_tables(egbb_directory(), syzygy_only, three_man_syzygy_file), 10);

  // One pass per set, in the same order. Win/draw/loss files only: the distances are
  // checked apart, and a cold distance probe costs a hundred of these.
  auto every_position = [&library](auto&& visit) {
    for (int code : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) {
      for (int man = 0; man < 64; ++man) {
        for (int white_king = 0; white_king < 64; ++white_king) {
          for (int black_king = 0; black_king < 64; ++black_king) {
            for (int side = 0; side < 2; ++side) {
              visit(library.probe(side, white_king, black_king, code, man, 0, 0, 0, 0),
                    legal_three_men(side, white_king, black_king, code, man));
            }
          }
        }
      }
    }
  };
  std::vector<int> gaviota_scores;
  gaviota_scores.reserve(10 * 64 * 64 * 64 * 2);
  ASSERT_EQ(library.load(gaviota_only.with_separator().c_str(), cache_bytes, engine_load), 1);
  every_position([&](int score, bool) { gaviota_scores.push_back(score); });

  ASSERT_EQ(library.load(syzygy_only.with_separator().c_str(), cache_bytes, wdl_only_load), 1);
  std::size_t at = 0;
  int legal = 0, disagreements = 0, unanswered = 0, out_of_band = 0;
  every_position([&](int score, bool is_legal) {
    const int gaviota = gaviota_scores[at++];
    if (outcome_of(score) != outcome_of(gaviota)) {
      if (++disagreements <= 5) ADD_FAILURE() << "probe " << at - 1 << ": Syzygy " << score << ", Gaviota " << gaviota;
    }
    if ((score != egbb_no_answer) != is_legal) ++unanswered;
    if (!is_legal) return;
    ++legal;
    const bool syzygy_in_band = score == 0 || std::abs(score) == 19000;
    const bool gaviota_in_band = gaviota == 0 || (std::abs(gaviota) >= 28000 && std::abs(gaviota) <= 29000);
    if (!syzygy_in_band || !gaviota_in_band) ++out_of_band;
  });
  EXPECT_EQ(disagreements, 0);
  EXPECT_EQ(unanswered, 0) << "answers for illegal positions or none for legal ones";
  EXPECT_EQ(out_of_band, 0);
  EXPECT_GT(legal, 3800000);
}
#endif

// Where both sets hold a position the Gaviota answer is given; four men come from Syzygy.
TEST_F(SyzygyTables, GaviotaAnswersWhereBothSetsHoldThePosition) {
  REQUIRE_LIBRARY(library);
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, engine_load), 1);
  const int kqk = library.ask(args_of(0, "e1", "e5", {{2, "d1"}}));
  const int kqkr = library.ask(args_of(0, "e1", "d5", {{2, "h3"}, {9, "a7"}}));
  const int kqkr_defender = library.ask(args_of(1, "e1", "d5", {{2, "h3"}, {9, "a7"}}));
  if (std::filesystem::exists(egbb_directory() + "kqk.gtb.cp4")) {
    EXPECT_GE(kqk, 28000);
    EXPECT_LT(kqk, 29000);
  }
  EXPECT_GE(kqkr, 19000);
  EXPECT_LT(kqkr, 20000);
  EXPECT_LE(kqkr_defender, -19000);
  EXPECT_GT(kqkr_defender, -20000);

  // The win/draw/loss-only load scores every win as the longest distance.
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, wdl_only_load), 1);
  EXPECT_EQ(library.ask(args_of(0, "e1", "d5", {{2, "h3"}, {9, "a7"}})), 19000);
}

// Syzygy tables spread over the directory and its subdirectories all answer.
TEST_F(SyzygyTables, TablesInTheDirectoryAndItsSubdirectoriesAllAnswer) {
  REQUIRE_LIBRARY(library);
  scratch_dir top;
  ASSERT_TRUE(top.ok());
  std::filesystem::create_directory(top.file("3men"));
  std::filesystem::create_directory(top.file("4men"));
  for (const char* name : {"KRvK.rtbw", "KRvK.rtbz"})
    std::filesystem::create_symlink(std::filesystem::canonical(egbb_directory() + name), top.file(name));
  for (const char* name : {"KQvK.rtbw", "KQvK.rtbz"})
    std::filesystem::create_symlink(std::filesystem::canonical(egbb_directory() + name), top.file("3men/") + name);
  for (const char* name : {"KQvKR.rtbw", "KQvKR.rtbz"})
    std::filesystem::create_symlink(std::filesystem::canonical(egbb_directory() + name), top.file("4men/") + name);
  ASSERT_EQ(library.load(top.with_separator().c_str(), cache_bytes, engine_load), 1);
  EXPECT_LE(library.ask(args_of(1, "e1", "e8", {{3, "h1"}})), -19000);                  // KRK
  EXPECT_GE(library.ask(args_of(0, "e1", "e8", {{2, "d1"}})), 19000);                   // KQK
  EXPECT_GE(library.ask(args_of(0, "e1", "d5", {{2, "h3"}, {9, "a7"}})), 19000);        // KQKR
  EXPECT_EQ(library.ask(args_of(0, "e1", "e8", {{4, "d1"}, {5, "a1"}})), egbb_no_answer);  // no KBNK table
}

// Random legal four-man positions: each answer is the best over the position's legal
// moves (a win when some move reaches a position lost for the opponent, a loss when every
// move reaches one won for the opponent, mate a loss and stalemate a draw). Captures and
// promotions lead into the 3-men tables or other 4-men tables.
TEST_F(SyzygyTables, FourManAnswersAgreeWithTheirBestMoveSlow) {
  REQUIRE_LIBRARY(library);
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, wdl_only_load), 1);
  random_four_men positions(20261222);
  constexpr int wanted = 300000;
  int checked = 0, unanswered = 0, wrong = 0, strict_wrong = 0, cursed = 0;
  position pos;
  while (checked < wanted) {
    positions.next(pos);
    move_list moves;
    movegen_legal(moves, pos);
    bool skip = false;
    for (int i = 0; i < moves.count && !skip; ++i) skip = opens_en_passant(pos, moves.moves[i]);
    if (skip) continue;
    ++checked;

    const wdl answer = wdl_of(library.ask(args_of_position(pos)));
    if (answer == wdl::none) {
      if (++unanswered <= 5) ADD_FAILURE() << "no answer for " << positions.fen();
      continue;
    }
    if (answer == wdl::cursed_win || answer == wdl::blessed_loss) ++cursed;
    int best = moves.count == 0 ? (board_in_check(pos) ? -1 : 0) : -1;
    bool strict_win_move = false;  // a move into a position lost even under the fifty-move rule
    bool all_strict_wins = moves.count > 0;
    for (int i = 0; i < moves.count; ++i) {
      undo_record undo;
      board_make_move(pos, moves.moves[i], undo);
      const wdl reply = wdl_of(library.ask(args_of_position(pos)));
      board_unmake_move(pos, moves.moves[i], undo);
      if (reply == wdl::none) {
        ++unanswered;
        continue;
      }
      best = std::max(best, -plain_result(reply));
      if (reply == wdl::loss) strict_win_move = true;
      if (reply != wdl::win) all_strict_wins = false;
    }
    if (plain_result(answer) != best) {
      if (++wrong <= 5)
        ADD_FAILURE() << positions.fen() << ": answer " << static_cast<int>(answer) << ", best move gives " << best;
    }
    // A win within the fifty-move rule needs a move into such a loss, and a loss within it
    // a position where every move reaches such a win (mate included).
    if ((answer == wdl::win) != strict_win_move) ++strict_wrong;
    if (answer == wdl::loss && !all_strict_wins && moves.count > 0) ++strict_wrong;
  }
  EXPECT_EQ(unanswered, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(strict_wrong, 0) << cursed << " cursed wins or blessed losses among them";
}

// The distance to zeroing behind a Syzygy score: a win is one ply more than the quickest
// loss it can move into (one ply when that move is a capture or a pawn move), a loss one
// ply more than the slowest win it must move into, to within a ply.
TEST_F(SyzygyTables, WinsAndLossesScoreTheirDistanceToZeroing) {
  REQUIRE_LIBRARY(library);
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, engine_load), 1);
  random_four_men positions(7);
  int checked = 0, wrong = 0, inexact = 0;
  position pos;
  while (checked < 1500) {
    positions.next(pos);
    const int score = library.ask(args_of_position(pos));
    if (std::abs(score) < 19000 || std::abs(score) >= 20000) continue;
    move_list moves;
    movegen_legal(moves, pos);
    bool skip = false;
    for (int i = 0; i < moves.count && !skip; ++i) skip = opens_en_passant(pos, moves.moves[i]);
    if (skip || moves.count == 0) continue;
    ++checked;
    const bool winning = score > 0;
    const int distance = 20000 - std::abs(score);
    int expected = winning ? 1 << 20 : 0;
    for (int i = 0; i < moves.count; ++i) {
      const bool resets = zeroing(pos, moves.moves[i]);
      undo_record undo;
      board_make_move(pos, moves.moves[i], undo);
      const int reply = library.ask(args_of_position(pos));
      board_unmake_move(pos, moves.moves[i], undo);
      if (winning && reply <= -3000) {
        const int plies = resets ? 1 : 1 + (20000 + reply);
        expected = std::min(expected, plies);
      } else if (!winning && reply >= 3000) {
        const int plies = resets ? 1 : 1 + (20000 - reply);
        expected = std::max(expected, plies);
      }
    }
    if (distance != expected) ++inexact;
    if (std::abs(distance - expected) > 1) {
      if (++wrong <= 5)
        ADD_FAILURE() << positions.fen() << ": score " << score << ", distance " << distance << ", moves give "
                      << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The tables round some distances by a ply where the fifty-move rule is not at stake.
  EXPECT_LT(inexact, checked / 20);
}

// Two threads probing four-man positions at once, distances included, get the answers
// one thread gets alone.
TEST_F(SyzygyTables, TwoThreadsProbingAtOnceGetTheSerialAnswers) {
  REQUIRE_LIBRARY(library);
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, engine_load), 1);
  random_four_men positions(99);
  std::vector<probe_args> asked;
  position pos;
  for (int i = 0; i < 600; ++i) {
    positions.next(pos);
    asked.push_back(args_of_position(pos));
  }
  std::vector<int> serial;
  for (const probe_args& a : asked) serial.push_back(library.ask(a));
  // A fresh cache, so that both threads take the distance probes themselves.
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, engine_load), 1);
  std::vector<int> answers[2];
  auto worker = [&](int t) {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < asked.size(); ++i)
        answers[t].push_back(library.ask(asked[(i * (t + 1)) % asked.size()]));
    }
  };
  std::thread first(worker, 0);
  std::thread second(worker, 1);
  first.join();
  second.join();
  for (int t = 0; t < 2; ++t) {
    for (std::size_t i = 0; i < answers[t].size(); ++i) {
      ASSERT_EQ(answers[t][i], serial[((i % asked.size()) * (t + 1)) % asked.size()])
          << "thread " << t << " probe " << i;
    }
  }
}

// A damaged copy of a table, beside sound links to the rest of the set: that file is left
// out alone (its ending gives no answer, or only win/draw/loss without its distance file)
// and every other table answers.
struct damage_case {
  const char* name;
  const char* file;
  void (*damage)(std::vector<unsigned char>& bytes);
};

// A win/draw/loss file of 64,016 bytes (a size the files have) of noise after its magic bytes.
void five_men_noise(std::vector<unsigned char>& bytes) {
  std::mt19937 random(21);
  bytes.assign({0x71, 0xE8, 0x23, 0x5D});
  while (bytes.size() < 64016) bytes.push_back(static_cast<unsigned char>(random()));
}

const damage_case damage_cases[] = {
    {"last 64 bytes cut off", "KQvKR.rtbw", [](std::vector<unsigned char>& b) { b.resize(b.size() - 64); }},
    {"cut to its first kilobyte", "KQvKR.rtbw", [](std::vector<unsigned char>& b) { b.resize(1024); }},
    {"emptied", "KRvKP.rtbw", [](std::vector<unsigned char>& b) { b.clear(); }},
    {"one byte changed in the middle", "KQvKR.rtbw", [](std::vector<unsigned char>& b) { b[b.size() / 2] ^= 0x10; }},
    {"one byte changed in the header", "KRvKP.rtbw", [](std::vector<unsigned char>& b) { b[9] ^= 0x01; }},
    {"last byte changed", "KBNvK.rtbw", [](std::vector<unsigned char>& b) { b.back() ^= 0xFF; }},
    {"magic bytes changed", "KQvKR.rtbw", [](std::vector<unsigned char>& b) { b[0] = 0; }},
    {"distance file with a byte changed", "KQvKR.rtbz", [](std::vector<unsigned char>& b) { b[b.size() / 3] ^= 0x40; }},
    {"noise of the same size", "KRvKP.rtbw",
     [](std::vector<unsigned char>& b) {
       std::mt19937 random(5);
       for (std::size_t i = 4; i < b.size(); ++i) b[i] = static_cast<unsigned char>(random());
     }},
    // No 5-men file has a published checksum: the probing library itself must meet
    // the damage, in the trial at load and not in a game.
    {"five men of noise behind the magic bytes", "KQRvKR.rtbw",
     five_men_noise},
};

TEST_F(SyzygyTables, DamagedTableFilesAreLeftOutAndTheOthersAnswer) {
  REQUIRE_LIBRARY(library);
  const probe_args kqkr = args_of(0, "e1", "d5", {{2, "h3"}, {9, "a7"}});
  const probe_args krkp = args_of(0, "a1", "e5", {{3, "h1"}, {12, "d4"}});
  const probe_args kbnk = args_of(0, "a1", "h8", {{4, "c1"}, {5, "b1"}});
  // Four men each, which only the Syzygy tables hold.
  ASSERT_EQ(library.load(egbb_directory().c_str(), cache_bytes, engine_load), 1);
  const struct {
    const char* ending;
    probe_args args;
    int sound;
  } endings[] = {{"KQvKR", kqkr, library.ask(kqkr)}, {"KRvKP", krkp, library.ask(krkp)},
                 {"KBNvK", kbnk, library.ask(kbnk)}};
  for (const auto& e : endings) ASSERT_GT(e.sound, 19000) << e.ending;
  for (const damage_case& c : damage_cases) {
    for (const bool in_subdirectory : {false, true}) {
      scratch_dir top;
      ASSERT_TRUE(top.ok());
      const std::string tables = in_subdirectory ? top.file("syzygy") : top.path();
      std::filesystem::create_directories(tables);
      for (const auto& item : std::filesystem::directory_iterator(egbb_directory())) {
        const std::string name = item.path().filename().string();
        if (!syzygy_file(name) || name == c.file) continue;
        std::filesystem::create_symlink(std::filesystem::canonical(item.path()), tables + "/" + name);
      }
      std::vector<unsigned char> bytes = file_bytes(egbb_directory() + c.file);
      c.damage(bytes);
      const std::string damaged = tables + "/" + c.file;
      std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));

      ::testing::internal::CaptureStdout();
      const int loaded = library.load(top.with_separator().c_str(), cache_bytes, engine_load);
      const std::string said = ::testing::internal::GetCapturedStdout();
      EXPECT_EQ(loaded, 1) << c.name;
      // One line naming the file and the reason.
      EXPECT_EQ(said.rfind("info string bitbases: " + damaged + ": ", 0), 0u) << c.name << ": " << said;
      EXPECT_TRUE(said.ends_with(", left out\n")) << c.name << ": " << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name;
      const std::string file = c.file;
      for (const auto& e : endings) {
        const int answer = library.ask(e.args);
        if (file == std::string(e.ending) + ".rtbw") {
          EXPECT_EQ(answer, egbb_no_answer) << c.name << ", " << e.ending;
        } else if (file == std::string(e.ending) + ".rtbz") {
          EXPECT_EQ(answer, 19000) << c.name << ", " << e.ending;  // won, distance unknown
        } else {
          EXPECT_EQ(answer, e.sound) << c.name << ", " << e.ending;
        }
      }
    }
  }
}

}  // namespace
