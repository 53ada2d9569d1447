// SPDX-License-Identifier: GPL-3.0-or-later
// kelm_match: plays UCI engines against each other and reports the score and
// every engine fault (illegal moves, crashes, hangs, losses on time).
#include <cstdio>
#include <string>
#include <vector>

#include "match/match.h"
#include "match/match_config.h"
#include "match/odd_lines.h"
#include "match/openings.h"
#include "match/referee.h"

int main(int argc, char** argv) {
  match_config config;
  std::string error;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(match_usage_text(), stdout);
    return 0;
  }
  if (!match_config_parse(argc, argv, config, error)) {
    std::fprintf(stderr, "kelm_match: %s\n%s", error.c_str(), match_usage_text());
    return 2;
  }
  referee_tables_init();
  referee_use_chess960(config.chess960);
  // The openings are checked before any thread starts (the FEN check forks).
  std::vector<opening> openings;
  if (!openings_load(config.openings, openings, error)) {
    std::fprintf(stderr, "kelm_match: %s\n", error.c_str());
    return 2;
  }
  const int status = run_match(config, openings, stdout);
  if (config.odd_line_chance > 0.0) std::fprintf(stderr, "kelm_match: %ld odd exchanges checked\n", odd_exchanges_checked());
  return status;
}
