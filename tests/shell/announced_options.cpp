// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/announced_options.h"

namespace kelm_test {

namespace {

// Builds the expected option announcements of either program from one shared table, and picks the
// option name out of such a line. The table holds the lines that are the same for both programs,
// in announcement order, while the "Threads" line is made per call because its default depends on
// the program. Every line is complete text, so the empty default of SyzygyPath leaves a trailing
// space that must stay.
const std::vector<std::string> option_lines_but_threads = {
    "option name Hash type spin default 16 min 4 max 1024",
    "option name Search Time type spin default 0 min 0 max 3600",
    "option name Search Depth type spin default 0 min 0 max 20",
    "option name Ponder type check default false",
    "option name OwnBook type check default true",
    "option name BookFile type string default performance.bin",
    "option name Bitbases Path type string default c:/egbb/",
    "option name Bitbases Cache Size type spin default 16 min 16 max 1024",
    "option name MultiPV type spin default 1 min 1 max 10",
    "option name NullMove Pruning type combo default Always var Always var Fail High var Never",
    "option name NullMove Reduction type spin default 3 min 1 max 4",
    "option name Verification Search type combo default Always var Always var Endgame var Never",
    "option name Verification Reduction type spin default 5 min 1 max 6",
    "option name History Pruning type check default true",
    "option name History Threshold type spin default 70 min 0 max 100",
    "option name Futility Pruning type check default true",
    "option name Futility Margin type spin default 100 min 0 max 500",
    "option name Extended Futility Margin type spin default 200 min 0 max 900",
    "option name Delta Pruning type check default true",
    "option name Delta Margin type spin default 50 min 0 max 500",
    "option name Quiescence Check Plies type spin default 1 min 0 max 2",
    "option name Material type spin default 100 min 0 max 400",
    "option name Piece Activity type spin default 100 min 0 max 400",
    "option name Piece Square Activity type spin default 100 min 0 max 400",
    "option name King Safety type spin default 100 min 0 max 400",
    "option name Pawn Structure type spin default 100 min 0 max 400",
    "option name Passed Pawns type spin default 100 min 0 max 400",
    "option name Kelm Lazy Eval type check default true",
    "option name Kelm Lazy Eval Margin type spin default 200 min 0 max 900",
    "option name Kelm King Safety type check default false",
    "option name Kelm King Safety Margin type spin default 1700 min 500 max 3000",
    "option name Kelm Extended History Pruning type check default false",
    // The extensions after "Threads", which announced_option_lines puts before them.
    "option name Clear Hash type button",
    "option name SyzygyPath type string default ",
    "option name UCI_Chess960 type check default false",
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 2300 min 1000 max 2300",
    "option name Move Overhead type spin default 1000 min 0 max 5000",
    "option name UCI_ShowWDL type check default false",
    "option name UCI_AnalyseMode type check default false",
};

}  // namespace

// Any name other than "kelm_dual" gets the default of 1; an unknown program is not reported.
std::vector<std::string> announced_option_lines(const std::string& program) {
  // A copy, so that the insertion below leaves the shared table without a "Threads" line for the
  // next call.
  std::vector<std::string> lines = option_lines_but_threads;
  // Inserting at index 32 puts "Threads" after the 32 engine lines and directly before "Clear
  // Hash". An engine option added to or removed from the table must change
  // engine_option_line_count as well, or "Threads" lands in the wrong place.
  lines.insert(lines.begin() + engine_option_line_count, std::string("option name Threads type spin default ") +
                                       (program == "kelm_dual" ? "2" : "1") + " min 1 max 64");
  return lines;
}

// Returns an empty string when the line does not start with the head or has no " type " in it.
std::string option_line_name(const std::string& line) {
  const std::string head = "option name ";
  // The first " type " ends the name, so names with spaces such as "Clear Hash" come back whole.
  const std::size_t end = line.find(" type ");
  if (line.rfind(head, 0) != 0 || end == std::string::npos) return "";
  // For "option name Hash type spin ..." the head is 12 characters and end is 16, which leaves the
  // 4 characters "Hash".
  return line.substr(head.size(), end - head.size());
}

}  // namespace kelm_test
