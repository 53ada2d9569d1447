// SPDX-License-Identifier: GPL-3.0-or-later
// The match runner end to end: kelm_match plays scripted stand-in engines that
// play set moves or misbehave on request, and its scores, reports and exit
// status must name each case correctly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match/openings.h"
#include "match/referee.h"
#include "match_run.h"
#include "support/paths.h"
#include "support/scratch/scratch_dir.h"

namespace {

std::string scripted() { return kelm_test::build_dir() + "/scripted_engine"; }

// Writes a file of the test's own directory and returns its path.
std::string temp_file(const scratch_dir& dir, const std::string& name, const std::string& content) {
  // The stream is a temporary, so it is flushed and closed at the end of that statement, before
  // the path is handed to another process. Empty content still creates the file.
  const std::string path = dir.file(name);
  std::ofstream(path) << content;
  return path;
}

// The arguments of one engine: the scripted engine with its behaviour arguments.
std::vector<std::string> engine(const std::string& name, const std::vector<std::string>& behaviour) {
  // The settings belong to the --engine they follow, so the order matters. A behaviour such as
  // "f2f3 g2g4" stays a single element, blank included, because the arguments form a list and not
  // a command line to be split.
  std::vector<std::string> args = {"--engine", scripted(), "name=" + name};
  for (const std::string& b : behaviour) args.push_back("arg=" + b);
  return args;
}

// Joins argument groups in the order given, which keeps the settings of an engine next to its
// --engine.
std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One row is one game. The white behaviour goes to the first engine, so a result of "white" is
// expected in wins1 and "black" in wins2.
struct runner_case {
  const char* name;
  std::vector<std::string> white;  // behaviour of the engine that has White in game 1
  std::vector<std::string> black;
  std::string opening;             // one opening line; empty: the initial position
  std::vector<std::string> options;
  int status;
  const char* result;              // "white", "black" or "draw"
  const char* end;                 // the end named in the game line
  const char* counter;             // the MATCH field that must be 1, or nullptr
};

TEST(MatchRunner, ScoresAndReportsEachEnding) {
  // Five seconds and a 0.1 s increment: ample for scripted replies, so the clock does not decide
  // the rows that use it.
  const std::vector<std::string> quick = {"--tc", "5+0.1"};
  // Status 0 goes with games ended by the rules or by the move limit, 1 with games ended by a
  // fault. The timing rows depend on their numbers: a 700 ms answer overruns a 300 ms clock and
  // its 50 ms tolerance, but comes well within the 3000 ms hang margin, so it is a time forfeit
  // and not a hang. In the last row a move costs 60 ms and earns back 50, a loss of about 10 ms
  // from a one-second clock.
  const runner_case cases[] = {
      {"checkmate", {"--moves", "f2f3 g2g4"}, {"--moves", "e7e5 d8h4"}, "", quick, 0, "black", "checkmate",
       nullptr},
      {"stalemate", {"--moves", "g1g6"}, {}, "7k/8/8/8/8/8/8/K5Q1 w - - 0 1", quick, 0, "draw", "stalemate",
       nullptr},
      {"threefold repetition", {"--moves", "g1f3 f3g1 g1f3 f3g1"}, {"--moves", "g8f6 f6g8 g8f6 f6g8"}, "", quick,
       0, "draw", "threefold repetition", nullptr},
      {"fifty moves", {"--moves", "b1b2"}, {"--moves", "h8g8"}, "7k/8/8/8/8/8/8/KR6 w - - 98 60", quick, 0, "draw",
       "fifty-move rule", nullptr},
      {"insufficient material", {"--moves", "a1b2"}, {}, "7k/8/8/8/8/8/1r6/K7 w - - 0 1", quick, 0, "draw",
       "insufficient material", nullptr},
      {"move limit", {}, {}, "", concat({quick, {"--max-moves", "5"}}), 0, "draw", "move limit", nullptr},
      {"ponder word after the move", {"--ponder"}, {"--ponder"}, "", concat({quick, {"--max-moves", "2"}}), 0,
       "draw", "move limit", nullptr},
      {"illegal move", {"--illegal-at", "2"}, {}, "", quick, 1, "black", "illegal move", "illegal"},
      {"scripted illegal move", {"--moves", "e2e5"}, {}, "", quick, 1, "black", "illegal move", "illegal"},
      {"malformed bestmove", {}, {"--malformed-at", "1"}, "", quick, 1, "white", "malformed bestmove",
       "malformed"},
      {"two bestmoves to one go", {"--double-at", "1"}, {}, "", quick, 1, "black", "malformed bestmove",
       "malformed"},
      {"much standard error", {"--stderr-kb", "200"}, {}, "", concat({quick, {"--max-moves", "2"}}), 0, "draw",
       "move limit", nullptr},
      {"crash in the game", {}, {"--crash-at", "2"}, "", quick, 1, "white", "crash", "crashes"},
      {"crash at start-up", {"--crash-at-start"}, {}, "", quick, 1, "black", "crash", "crashes"},
      {"no answer to a move", {"--silent-at", "1"}, {}, "", {"--tc", "0.3", "--hang-margin", "300"}, 1, "black",
       "hang", "hangs"},
      {"no uciok", {}, {"--hang-at-start"}, "", concat({quick, {"--startup-timeout", "300"}}), 1, "white", "hang",
       "hangs"},
      {"move after the flag fell", {"--slow-at", "2", "--slow-ms", "700"}, {},
       "", {"--tc", "0.3", "--hang-margin", "3000", "--time-tolerance", "50"}, 1, "black", "time forfeit",
       "time_losses"},
      {"slow but inside the clock", {"--delay", "60"}, {"--delay", "60"}, "",
       {"--tc", "1+0.05", "--max-moves", "4"}, 0, "draw", "move limit", nullptr},
  };
  // Declared outside the loop so that the opening files outlive the runs that read them.
  const scratch_dir files;
  ASSERT_TRUE(files.ok());
  for (const runner_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = concat({engine("alpha", c.white), engine("beta", c.black), {"--games", "1"}, c.options});
    if (c.opening.empty()) {
      // Must be said explicitly: without --openings the runner starts from its built-in lines, and
      // scripted moves such as f2f3 assume the initial position.
      args.insert(args.end(), {"--openings", "none"});
    } else {
      args.insert(args.end(), {"--openings", temp_file(files, "opening.txt", c.opening + "\n")});
    }
    const match_run run = run_match_runner(args);
    EXPECT_EQ(run.status, c.status) << run.text();
    // Without a MATCH line field() returns "(absent)" and every check below would fail for the
    // same reason. One failure is reported, and continue lets the remaining cases run, which
    // ASSERT would not.
    if (run.field("games") != "1") {
      ADD_FAILURE() << "no summary\n" << run.text();
      continue;
    }
    const std::string expect_wins1 = std::string(c.result) == "white" ? "1" : "0";
    const std::string expect_wins2 = std::string(c.result) == "black" ? "1" : "0";
    EXPECT_EQ(run.field("wins1"), expect_wins1) << run.text();
    EXPECT_EQ(run.field("wins2"), expect_wins2) << run.text();
    EXPECT_EQ(run.field("draws"), std::string(c.result) == "draw" ? "1" : "0") << run.text();
    // The commas pin the match to the whole name of the ending: ", crash," is not found inside the
    // word "crashes", nor ", hang," inside "hangs".
    EXPECT_NE(run.text().find(std::string(", ") + c.end + ","), std::string::npos) << run.text();
    // The other counters are checked for "0" as well, so a fault that is booked twice or under the
    // wrong heading is caught.
    for (const char* field : {"illegal", "malformed", "crashes", "hangs", "time_losses"}) {
      // The null test has to come first, since comparing a std::string with a null pointer is
      // undefined.
      const bool expected = c.counter && std::string(field) == c.counter;
      EXPECT_EQ(run.field(field), expected ? "1" : "0") << field << "\n" << run.text();
    }
    EXPECT_EQ(run.field("status"), c.status == 0 ? "ok" : "faults");
  }
}

TEST(MatchRunner, MissingProgramCountsAsCrash) {
  // The engine that can't be started is the first one, so the point goes to wins2. The run still
  // ends with a summary and status 1, not with the status 2 of a rejected command line.
  const match_run run = run_match_runner(
      {"--engine", "/nonexistent/engine", "name=ghost", "--engine", scripted(), "--games", "1", "--openings", "none"});
  EXPECT_EQ(run.status, 1) << run.text();
  EXPECT_EQ(run.field("crashes"), "1") << run.text();
  EXPECT_EQ(run.field("wins2"), "1") << run.text();
  EXPECT_NE(run.text().find("ghost crash"), std::string::npos) << run.text();
}

TEST(MatchRunner, CountsFaultsAgainstTheEngineThatMadeThem) {
  // Four games with colours alternating: beta crashes in each, whichever colour it has.
  const match_run run = run_match_runner(concat({engine("alpha", {}), engine("beta", {"--crash-at", "1"}),
                                           {"--games", "4", "--tc", "5", "--concurrency", "2"}}));
  EXPECT_EQ(run.status, 1) << run.text();
  EXPECT_EQ(run.field("wins1"), "4") << run.text();
  EXPECT_EQ(run.field("crashes"), "4") << run.text();
  const std::string text = run.text();
  // Both score texts are needed: alpha wins as White in one pairing and as Black in the other, so
  // a crash charged to a colour instead of an engine would show up here.
  EXPECT_NE(text.find("alpha - beta 1-0"), std::string::npos) << text;
  EXPECT_NE(text.find("beta - alpha 0-1"), std::string::npos) << text;
  EXPECT_NE(text.find("crashes 4"), std::string::npos) << text;
}

TEST(MatchRunner, OpeningsAreSharedByColourSwappedPairsAndPgnReplays) {
  // The runner is a separate process with its own tables; this call is for the openings parsed and
  // listed in the test itself further down.
  referee_tables_init();
  const scratch_dir files;
  ASSERT_TRUE(files.ok());
  const std::string pgn = temp_file(files, "games.pgn", "");
  // Three games run at once, so they may reach the PGN file out of order. Different seeds are
  // given to the two engines, and the three-move limit makes the games draws.
  const match_run run = run_match_runner(concat({engine("alpha", {"--seed", "7"}), engine("beta", {"--seed", "8"}),
                                           {"--games", "4", "--concurrency", "3", "--tc", "5", "--max-moves", "3",
                                            "--pgn", pgn}}));
  ASSERT_EQ(run.status, 0) << run.text();
  EXPECT_EQ(run.field("draws"), "4") << run.text();

  std::ifstream in(pgn);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // Split into games by their first tag; keep White, Round and the move text without comments.
  struct pgn_game {
    std::string white, round, movetext;
  };
  std::vector<pgn_game> games;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // An Event tag starts a new game; anything before the first one is skipped by the next line,
    // which also keeps back() from being called on an empty vector.
    if (line.rfind("[Event ", 0) == 0) games.emplace_back();
    if (games.empty()) continue;
    auto tag_value = [&](const char* tag) {
      // Cuts the value out of a tag line by length. For [White "alpha"], 15 characters, it skips 5
      // + 3 for the bracket, name, blank and opening quote, and takes 15 - 5 - 5 = 5 characters,
      // leaving off the closing quote and bracket.
      return line.substr(std::string(tag).size() + 3, line.size() - std::string(tag).size() - 5);
    };
    if (line.rfind("[White ", 0) == 0) games.back().white = tag_value("White");
    if (line.rfind("[Round ", 0) == 0) games.back().round = tag_value("Round");
    if (!line.empty() && line[0] != '[') {
      std::string plain;
      // Starts afresh on each line, so this relies on a comment closing on the line where it
      // opens.
      bool comment = false;
      for (char ch : line) {
        if (ch == '{') comment = true;
        // Stands between the two brace tests so that both braces are dropped along with the text
        // inside them.
        if (!comment) plain += ch;
        if (ch == '}') comment = false;
      }
      games.back().movetext += plain + " ";
    }
  }
  ASSERT_EQ(games.size(), 4u) << text;
  // Keyed by round because file order is not game order. The size check that follows would catch
  // two games with the same round number.
  std::map<std::string, pgn_game> by_round;
  for (const pgn_game& g : games) by_round[g.round] = g;
  ASSERT_EQ(by_round.size(), 4u) << text;
  EXPECT_EQ(by_round["1"].white, "alpha");
  EXPECT_EQ(by_round["2"].white, "beta");
  EXPECT_EQ(by_round["3"].white, "alpha");
  EXPECT_EQ(by_round["4"].white, "beta");

  const std::vector<opening> builtin = builtin_openings();
  // Four rounds use the openings at index 0 and 1.
  ASSERT_GE(builtin.size(), 2u);
  for (const auto& [round, g] : by_round) {
    SCOPED_TRACE("round " + round);
    // Each game replays as legal SAN and starts with the opening of its pair.
    opening replay;
    std::string error;
    std::string movetext = g.movetext;
    // Cuts the result off, leaving just the moves for opening_parse. The text is present because
    // the four games were checked to be draws above.
    movetext.erase(movetext.find("1/2-1/2"));
    ASSERT_TRUE(opening_parse(movetext, replay, error)) << error << "\n" << g.movetext;
    // Integer division pairs the rounds: 1 and 2 give index 0, 3 and 4 give index 1.
    const opening& expected = builtin[(std::stoi(round) - 1) / 2];
    // A limit of three full moves is six plies on top of the opening, so the opening itself does
    // not count towards the limit.
    ASSERT_EQ(replay.moves.size(), expected.moves.size() + 6);
    EXPECT_TRUE(std::equal(expected.moves.begin(), expected.moves.end(), replay.moves.begin()));
  }
}

// The thinking time the runner recorded for each move, in milliseconds, from the
// "{... 0.201s}" comments of a PGN file.
std::vector<long> move_times_ms(const std::string& pgn_path) {
  std::ifstream in(pgn_path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<long> times;
  // The search resumes after the last opening brace. An unclosed comment ends the loop, and the
  // times found so far are returned.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    const std::string comment = text.substr(open + 1, close - open - 1);
    const std::string last = comment.substr(comment.rfind(' ') + 1);  // the whole comment when it has no blank
    if (last.size() < 2 || last.back() != 's') continue;                  // "{move limit}"
    // Rounded and not truncated: 0.201 has no exact binary form, so the product may fall just
    // below 201 and a plain conversion would give 200.
    times.push_back(std::lround(std::stod(last.substr(0, last.size() - 1)) * 1000));
  }
  return times;
}

// Each clock loses what its engine took, once, and gains the increment. What a move
// takes depends on the machine's load: the runner's own record of it says.
TEST(MatchRunner, ClocksRunDownAndIncrementsAreAdded) {
  const scratch_dir files;
  ASSERT_TRUE(files.ok());
  const std::string pgn = files.file("games.pgn");
  // Alpha waits 200 ms on its moves and beta answers at once. The --verbose log on standard error
  // shows what was sent, and the PGN file holds the times the runner measured.
  const match_run run = run_match_runner(concat({engine("alpha", {"--delay", "200"}), engine("beta", {}),
                                           {"--games", "1", "--tc", "1+0.1", "--max-moves", "2", "--openings",
                                            "none", "--verbose", "--pgn", pgn}}));
  ASSERT_EQ(run.status, 0) << run.text();
  std::vector<std::string> go_lines;
  std::istringstream err(run.errors);
  std::string line;
  while (std::getline(err, line)) {
    // In the log '<' marks a line sent to an engine, so this keeps the go commands alpha received
    // and drops everything before "go ".
    if (line.find("alpha] < go ") != std::string::npos) go_lines.push_back(line.substr(line.find("go ")));
  }
  // Two full moves mean two go commands for alpha. The second is the interesting one, as it shows
  // both clocks after one move by either side.
  ASSERT_EQ(go_lines.size(), 2u) << run.errors;
  EXPECT_EQ(go_lines[0], "go wtime 1000 btime 1000 winc 100 binc 100");
  long wtime = 0, btime = 0;
  ASSERT_EQ(std::sscanf(go_lines[1].c_str(), "go wtime %ld btime %ld", &wtime, &btime), 2) << go_lines[1];
  const std::vector<long> taken = move_times_ms(pgn);
  // Guards the two index accesses below. Alpha has White, so its time comes first in the file and
  // beta's second.
  ASSERT_GE(taken.size(), 2u) << "no move times in the games file";
  // alpha thought for at least its 200 ms; its clock lost that once and gained 100 ms.
  EXPECT_GE(taken[0], 200);
  // A recorded 201 ms gives 1000 - 201 + 100 = 899. The time is floored at zero before the
  // increment is added, as a heavily loaded machine may use up the whole second.
  EXPECT_EQ(wtime, std::max(0L, 1000 - taken[0]) + 100) << go_lines[1];
  EXPECT_EQ(btime, std::max(0L, 1000 - taken[1]) + 100) << go_lines[1];
}

TEST(MatchRunner, EngineSettingsReachTheEngines) {
  // The --each settings come after both engines on the command line, so the order seen in the log
  // is the runner's doing and not simply the order of the arguments.
  const match_run run = run_match_runner({"--engine", scripted(), "name=alpha", "option.Hash=32", "dir=/", "--engine",
                                    scripted(), "name=beta", "--each", "option.Search Depth=3", "dir=/tmp",
                                    "--games", "1", "--max-moves", "1", "--openings", "none", "--verbose"});
  ASSERT_EQ(run.status, 0) << run.text();
  const std::string& log = run.errors;
  // Options of --each come first, so an engine's own setting of the same option wins.
  const size_t shared = log.find("[1 alpha] < setoption name Search Depth value 3");
  const size_t own = log.find("[1 alpha] < setoption name Hash value 32");
  EXPECT_NE(shared, std::string::npos) << log;
  EXPECT_NE(own, std::string::npos) << log;
  // Both positions were checked to exist first; npos is the largest value and would make this
  // comparison misleading.
  EXPECT_LT(shared, own) << log;
  EXPECT_NE(log.find("[1 beta] < setoption name Search Depth value 3"), std::string::npos) << log;
  // An option given to one engine must not reach the other.
  EXPECT_EQ(log.find("[1 beta] < setoption name Hash"), std::string::npos) << log;
  // The engine's own directory beats the shared one; the program path stays valid in either.
  EXPECT_NE(log.find("[1 alpha] > info string cwd /\n"), std::string::npos) << log;
  // The newline ends the path in both searches; without it "cwd /" would also match "cwd /tmp" and
  // the test for alpha could pass with the shared directory.
  EXPECT_NE(log.find("[1 beta] > info string cwd /tmp\n"), std::string::npos) << log;
}

TEST(MatchRunner, Chess960GamesTellBothEnginesAndRefereeTheirCastles) {
  const scratch_dir files;
  ASSERT_TRUE(files.ok());
  // Both sides may castle at once; the game goes on by the Chess960 rules.
  const std::string starts = temp_file(files, "c960.txt", "rk4rr/pppppppp/8/8/8/8/PPPPPPPP/RK4RR w HAha - 0 1 moves b1a1 b8a8\n");
  const std::string kelm = kelm_test::build_dir() + "/kelm";
  // Real engines play here instead of the scripted one, because they have to understand the
  // castles in the opening and go on from there. Status 0 means that neither they nor the referee
  // disagreed about a move.
  const match_run run = run_match_runner({"--engine", kelm, "name=one", "--engine", kelm, "name=two", "--chess960",
                                          "--openings", starts, "--games", "2", "--max-moves", "4", "--tc", "5+0.05",
                                          "--verbose"});
  ASSERT_EQ(run.status, 0) << run.text();
  for (const char* name : {"one", "two"})
    EXPECT_NE(run.errors.find(std::string("[1 ") + name + "] < setoption name UCI_Chess960 value true"), std::string::npos)
        << run.errors;
  // The castles are passed on as the king taking its rook, b1a1 and b8a8, and not as the squares
  // where the king ends up.
  EXPECT_NE(run.errors.find("moves b1a1 b8a8"), std::string::npos) << run.errors;
}

TEST(MatchRunner, RejectsBadCommandLinesAndOpenings) {
  const scratch_dir files;
  ASSERT_TRUE(files.ok());
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--games", "2"}, "no engine"},
      {{"--engine", scripted(), "--tc", "fast"}, "bad time control"},
      {{"--engine", scripted(), "--games", "0"}, "bad value"},
      {{"--engine", scripted(), "colour=blue"}, "unknown engine setting"},
      {{"--engine", scripted(), "--frobnicate"}, "unknown argument"},
      {{"--engine", scripted(), "--openings", "/nonexistent/openings.txt"}, "cannot read"},
      {{"--engine", scripted(), "--openings", temp_file(files, "bad.txt", "# comment\ne4 e5\ne4 e5 Kd9\n")},
       "bad.txt:3: not a legal move: Kd9"},
      {{"--engine", scripted(), "--openings", temp_file(files, "badfen.txt", "rnbqkbnr/pppp w - - 0 1\n")},
       "bad FEN"},
      {{"--engine", scripted(), "--openings", "chess960"}, "--openings chess960 needs --chess960"},
      // Rook files are Chess960 notation only.
      {{"--engine", scripted(), "--openings", temp_file(files, "c960.txt", "rk6/8/8/8/8/8/8/RK6 w Aa - 0 1\n")},
       "bad FEN"},
  };
  for (const auto& c : cases) {
    const match_run run = run_match_runner(c.args);
    // Status 2 is kept for runs refused before play, so a script can tell a wrong command line
    // from a match that had faults, which ends with 1.
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.text();
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

}  // namespace
