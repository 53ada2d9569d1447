// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's reports: engine scores in PGN comments, and the summary's
// attribution of results and faults to the right engine.
#include <gtest/gtest.h>

#include <string>

#include "match/game.h"
#include "match/match.h"
#include "match/match_config.h"

namespace {

// Centipawns are shown as pawns with a sign, so -150 becomes "-1.50", and the sign of a mate score
// goes before the M. A bound marker is ignored, a missing depth drops the slash, and a missing
// score value gives empty text.
TEST(MatchReport, EngineScoreComments) {
  const struct {
    const char* info;
    const char* text;
  } cases[] = {
      {"info multipv 1 depth 9 seldepth 19 score cp 19 time 50 nodes 58269 pv d2d4 d7d5", "+0.19/9"},
      {"info depth 12 score cp -150 lowerbound pv e2e4", "-1.50/12"},
      {"info depth 3 score cp 0 pv e2e4", "+0.00/3"},
      {"info multipv 1 depth 14 score mate -3 pv e8d8", "-M3/14"},
      {"info depth 7 score mate 2 pv h5f7", "+M2/7"},
      {"info score cp 25", "+0.25"},
      {"info string no score here", ""},
      {"info depth 5 score", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_text(c.info), c.text) << c.info;
}

// The score file: one line per engine move that reported a score, the result seen
// from the side that moved; games ended by a fault write nothing.
TEST(MatchReport, ScoreFileLines) {
  // The ply column starts from opening_plies, so the four entries are plies 2 to 5. The entry
  // without a score writes no line but still uses up ply 3, which is why the output jumps from 2
  // to 4. With Black the winner, the same result reads L on White's lines and W on Black's.
  game_record game;
  game.number = 7;
  game.opening_plies = 2;
  game.result = -1;  // Black won
  game.end = game_end::checkmate;
  game.move_scores = {{info_score_parse("info depth 1 score cp 1 time 0 nodes 0 pv e2e4"), 78, false},
                      {info_score_parse("info string no score"), 78, true},
                      {info_score_parse("info multipv 1 depth 9 score cp -35 lowerbound pv d7d5"), 76, true},
                      {info_score_parse("info depth 12 score mate -2 pv e1d1"), 40, false}};
  EXPECT_EQ(game_score_lines(game),
            "7\t2\tw\t78\tcp\t1\t1\tL\n"
            "7\t4\tb\t76\tcp\t-35\t9\tW\n"
            "7\t5\tw\t40\tmate\t-2\t12\tL\n");
  game.result = 0;
  game.end = game_end::repetition;
  // 18 is the length of the first line with its tabs and newline.
  EXPECT_EQ(game_score_lines(game).substr(0, 18), "7\t2\tw\t78\tcp\t1\t1\tD\n");
  game.result = 1;
  game.end = game_end::time_forfeit;
  EXPECT_EQ(game_score_lines(game), "");
}

// Builds the few fields the summary reads. The result is from White's side, 1, 0 or -1, whichever
// engine had White; fault_engine is the index of the engine at fault, -1 for none.
game_record finished(int white_engine, int result, game_end end, int fault_engine = -1) {
  game_record g;
  g.white_engine = white_engine;
  g.result = result;
  g.end = end;
  g.fault_engine = fault_engine;
  return g;
}

TEST(MatchReport, SummaryCreditsEachEngineByColour) {
  match_config config;
  config.engines[0].name = "alpha";
  config.engines[1].name = "beta";
  match_summary s;
  match_summary_add(s, finished(0, 1, game_end::checkmate));         // alpha White, wins
  match_summary_add(s, finished(1, 1, game_end::checkmate));         // beta White, wins
  match_summary_add(s, finished(1, -1, game_end::checkmate));        // beta White, alpha wins
  match_summary_add(s, finished(0, 0, game_end::repetition));        // draw
  match_summary_add(s, finished(0, 1, game_end::illegal_move, 1));   // beta Black, illegal
  match_summary_add(s, finished(1, -1, game_end::time_forfeit, 1));  // beta White, flag fell
  match_summary_add(s, finished(0, -1, game_end::hang, 0));          // alpha White, hung
  // Alpha wins games 1, 3, 5 and 6 and loses 2 and 7, so the totals come out right only if the
  // colour-based result is turned round whenever beta has White.
  EXPECT_EQ(s.engines[0].wins, 4);
  EXPECT_EQ(s.engines[0].losses, 2);
  EXPECT_EQ(s.engines[1].wins, 2);
  EXPECT_EQ(s.engines[1].losses, 4);
  EXPECT_EQ(s.engines[0].draws, 1);
  EXPECT_EQ(s.engines[1].illegal_moves, 1);
  EXPECT_EQ(s.engines[1].time_losses, 1);
  EXPECT_EQ(s.engines[0].hangs, 1);
  EXPECT_EQ(s.engines[0].time_losses, 0);

  const std::string text = match_summary_text(config, s);
  // Comparing from the last "MATCH " to the end of the text also proves that nothing follows this
  // line, which run_match_runner relies on when it parses the last line of output.
  const std::string last = text.substr(text.rfind("MATCH "));
  EXPECT_EQ(last,
            "MATCH games=7 wins1=4 draws=1 wins2=2 illegal=1 malformed=0 crashes=0 hangs=1 time_losses=1 "
            "status=faults\n");
  EXPECT_NE(text.find("threefold repetition 1"), std::string::npos) << text;
  EXPECT_NE(text.find("time forfeit 1"), std::string::npos) << text;
}

TEST(MatchReport, CleanMatchSaysOk) {
  match_config config;
  config.engines[0].name = "alpha";
  config.engines[1].name = "beta";
  match_summary s;
  // Neither a stalemate nor a reached move limit is a fault, so both count as draws and the status
  // stays ok.
  match_summary_add(s, finished(0, 0, game_end::stalemate));
  match_summary_add(s, finished(1, 0, game_end::move_limit));
  const std::string text = match_summary_text(config, s);
  EXPECT_EQ(text.substr(text.rfind("MATCH ")),
            "MATCH games=2 wins1=0 draws=2 wins2=0 illegal=0 malformed=0 crashes=0 hangs=0 time_losses=0 status=ok\n");
  // Two draws are a score of one half, which is an Elo difference of zero.
  EXPECT_NE(text.find("Elo difference: +0.0"), std::string::npos) << text;
}

}  // namespace
