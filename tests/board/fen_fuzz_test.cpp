// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged FEN texts: each one sets up a position that the generators handle, or ends the process
// with one of the two set-up messages and status 1; nothing else.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/evasions.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "support/paths.h"

namespace {

struct result {
  int status;
  std::string error;
};

// Sets up the FEN in a child process and plays two plies on it.
result try_fen(const std::string& fen, bool chess960) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "pipe"};
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    auto pos = board_test::from_fen(fen, chess960);
    move_list list;
    movegen_legal(list, *pos);
    board_checkmated(*pos);
    movegen_checks_and_castles(list, *pos);
    perft(*pos, 2);
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string error;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) error.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), error};
}

bool is_setup_message(const std::string& error) {
  if (error == "board_init_list(): illegal position\n") return true;
  int at = -1;
  char tail = 0;
  return std::sscanf(error.c_str(), "board_from_fen(): bad FEN (pos=%d)%c", &at, &tail) == 2 && tail == '\n' &&
         at >= 0;
}

// Damages the FENs of a perft file at random, read the standard or the Chess960 way.
void fuzz(const char* file, bool chess960, const std::string& alphabet) {
  KELM_REQUIRE_FILE(path, kelm_test::data_file(file));
  board_test::init_tables();
  auto cases = board_test::read_perft_file(path);
  std::mt19937 random(20261222);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 400; round++) {
    std::string fen = cases[random() % cases.size()].fen;
    int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !fen.empty(); e++) {
      // The Chess960 reading differs from the standard one after the board field only.
      const size_t first = chess960 ? std::min(fen.find(' '), fen.size() - 1) : 0;
      size_t at = first + random() % (fen.size() - first);
      switch (random() % 4) {
        case 0: fen[at] = alphabet[random() % alphabet.size()]; break;
        case 1: fen.erase(at, 1); break;
        case 2: fen.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        default: fen.resize(at); break;
      }
    }
    result r = try_fen(fen, chess960);
    if (r.status == 0) {
      EXPECT_EQ(r.error, "") << fen;
      accepted++;
    } else {
      EXPECT_EQ(r.status, 1) << fen << ": " << r.error;
      EXPECT_TRUE(is_setup_message(r.error)) << fen << ": " << r.error;
      refused++;
    }
  }
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace

TEST(FenFuzz, DamagedTextsSetUpOrFailCleanly) {
  fuzz("perft.epd", false, "12345678/pnbrqkPNBRQKwb- KQkqabcdefgh0369 x\t");
}

// The fields after the board damaged: castling letters of any file, doubled, out of place.
TEST(FenFuzz, DamagedChess960TextsSetUpOrFailCleanly) {
  fuzz("chess960_perft.epd", true, "12345678/pnbrqkPNBRQKwb- KQkqABCDEFGHabcdefgh0369 x\t");
}
