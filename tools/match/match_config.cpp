// SPDX-License-Identifier: GPL-3.0-or-later
#include "match/match_config.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Turns the command line into a match_config, stopping at the first bad argument with a message in
// the error string. Arguments are read left to right, and settings meant for both engines are
// gathered apart and merged only after the last one, so their place on the line does not matter. A
// lone engine is copied before that merge, and equal names are told apart last. After a failure
// the config may be partly filled, so callers should use it only on success.
bool parse_seconds_ms(const std::string& text, int64_t& ms) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text.c_str(), &end);
  // The end pointer check refuses trailing text such as "10s". The negated comparison also refuses
  // NaN, which strtod accepts and for which every ordering test is false; the upper limit refuses
  // infinity and keeps the conversion to milliseconds well inside int64_t.
  if (errno != 0 || *end != '\0' || !(seconds >= 0) || seconds > 1e7) return false;
  ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
  return true;
}

bool parse_integer(const std::string& text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll reports overflow through errno, so a number too long for the type is refused rather
  // than clamped. Both limits are inclusive, and value is written only on success.
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

// Gives "kelm" for "/opt/bin/kelm", and the whole text when there is no slash.
std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Applies one "key=value" setting of an --engine or --each group to an engine.
bool apply_engine_setting(engine_setup& engine, const std::string& token, std::string& error) {
  const size_t eq = token.find('=');
  // A token without '=' can only be the program path, and only while none is set. A path that
  // itself holds '=' has to be given as cmd=PATH, because the split is made at the first '='.
  if (eq == std::string::npos) {
    if (!engine.path.empty()) {
      error = "engine setting without '=': " + token;
      return false;
    }
    engine.path = token;
    return true;
  }
  const std::string key = token.substr(0, eq);
  const std::string value = token.substr(eq + 1);
  if (key == "cmd" || key == "path") {
    engine.path = value;
  } else if (key == "name") {
    engine.name = value;
  } else if (key == "dir") {
    engine.working_dir = value;
  } else if (key == "arg") {
    // Arguments and options accumulate in the order given, whereas a repeated path, name or
    // directory replaces the earlier one.
    engine.args.push_back(value);
  } else if (key.rfind("option.", 0) == 0 && key.size() > 7) {
    // The prefix "option." has 7 characters, so "option.Hash=64" stores the pair "Hash" and "64";
    // the size test refuses an empty option name.
    engine.options.emplace_back(key.substr(7), value);
  } else {
    error = "unknown engine setting: " + token;
    return false;
  }
  return true;
}

}  // namespace

bool parse_time_control(const std::string& text, int64_t& base_ms, int64_t& inc_ms) {
  const size_t plus = text.find('+');
  if (plus == std::string::npos) {
    inc_ms = 0;
    return parse_seconds_ms(text, base_ms);
  }
  // For "2+0.05" this gives 2000 and 50. An empty part fails, so both "2+" and "+1" are refused.
  // The base may already be written when the increment turns out bad.
  return parse_seconds_ms(text.substr(0, plus), base_ms) && parse_seconds_ms(text.substr(plus + 1), inc_ms);
}

const char* match_usage_text() {
  return "usage: kelm_match --engine PATH [SETTING...] [--engine PATH [SETTING...]] [OPTIONS]\n"
         "  Engine settings (after --engine, or after --each for both engines):\n"
         "    cmd=PATH  name=NAME  dir=WORKING_DIR  arg=ARGUMENT  option.NAME=VALUE\n"
         "  With one --engine, the engine plays against a second copy of itself.\n"
         "  --book-dir DIR         working directory of both engines (where their book lives)\n"
         "  --games N              number of games (default 2)\n"
         "  --concurrency N        games played at the same time (default 1)\n"
         "  --tc BASE[+INC]        clock per side in seconds (default 10+0.1)\n"
         "  --time-tolerance MS    lateness forgiven before a loss on time (default 50)\n"
         "  --hang-margin MS       wait beyond the clock before an engine counts as hung (default 5000)\n"
         "  --startup-timeout MS   wait for uciok and readyok (default 10000)\n"
         "  --max-moves N          draw once each engine has made N moves (default 0: no limit)\n"
         "  --openings SRC         builtin, none, chess960 (the 960 start positions), or a file of\n"
         "                         FENs / move lists (default builtin)\n"
         "  --chess960             play Fischer random chess: UCI_Chess960 on in both engines, FEN\n"
         "                         castling fields and castles (king takes rook) by the Chess960 rules\n"
         "  --shuffle SEED         play the openings in an order shuffled by SEED\n"
         "  --pgn FILE             write every game to FILE\n"
         "  --scores FILE          write each engine move's reported score, the material and the\n"
         "                         game's result to FILE, one tab-separated line per move\n"
         "  --verbose              echo the protocol traffic to standard error\n"
         "  --odd-lines P          between moves, with chance P (0..1) per move, send an engine lines a\n"
         "                         GUI may send at odd times and check its replies (default 0: none)\n"
         "  --odd-out-of-range     with --odd-lines, also setoption values outside the announced ranges\n"
         "  --odd-setoption NAME=VALUE  one more setoption for --odd-lines to choose from (repeatable)\n"
         "Each opening is played twice, the engines swapping colours.\n";
}

bool match_config_parse(int argc, const char* const* argv, match_config& config, std::string& error) {
  // Starting from a fresh config drops whatever the caller had in it, so options not given take
  // their defaults.
  config = match_config{};
  engine_setup each;
  int engine_count = 0;
  bool have_each = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next_value = [&](std::string& value) {
      if (i + 1 >= argc) {
        error = "missing value after " + arg;
        return false;
      }
      // Moves the outer loop's index past the value. The value is taken as it stands, even if it
      // begins with "--".
      value = argv[++i];
      return true;
    };
    auto next_int = [&](int64_t low, int64_t high, int64_t& value) {
      std::string text;
      if (!next_value(text)) return false;
      if (!parse_integer(text, low, high, value)) {
        error = "bad value for " + arg + ": " + text;
        return false;
      }
      return true;
    };
    // The settings that follow --engine or --each, up to the next option.
    auto read_group = [&](engine_setup& engine) {
      // Peeks at the next argument and leaves it unread when it begins with "--", so the outer
      // loop sees it as an option. An engine argument such as arg=--fast still passes, since the
      // token begins with "arg=".
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
        if (!apply_engine_setting(engine, argv[++i], error)) return false;
      }
      return true;
    };
    int64_t n = 0;
    std::string text;
    if (arg == "--engine") {
      // The array holds two engines, so this test must come before engine_count is used as an
      // index.
      if (engine_count == 2) {
        error = "more than two engines";
        return false;
      }
      if (!read_group(config.engines[engine_count])) return false;
      if (config.engines[engine_count].path.empty()) {
        error = "--engine without a program path";
        return false;
      }
      ++engine_count;
    } else if (arg == "--each") {
      have_each = true;
      if (!read_group(each)) return false;
      // Checked after the group is read, so a bare word after --each, which would be stored as a
      // path, ends up here as an error.
      if (!each.path.empty() || !each.name.empty()) {
        error = "--each takes no program path or name";
        return false;
      }
    } else if (arg == "--book-dir") {
      // Shares its field with the dir setting of --each, so the later of the two on the command
      // line wins. Setting have_each makes the merge run even when --each was not given.
      if (!next_value(each.working_dir)) return false;
      have_each = true;
    } else if (arg == "--games") {
      if (!next_int(1, 1000000, n)) return false;
      config.games = static_cast<int>(n);
    } else if (arg == "--concurrency") {
      if (!next_int(1, 64, n)) return false;
      config.concurrency = static_cast<int>(n);
    } else if (arg == "--tc") {
      if (!next_value(text)) return false;
      // The increment may be zero but the base may not: "5" and "5+0" pass, "0+1" is refused.
      if (!parse_time_control(text, config.base_ms, config.inc_ms) || config.base_ms <= 0) {
        error = "bad time control: " + text;
        return false;
      }
    } else if (arg == "--time-tolerance") {
      if (!next_int(0, 600000, config.time_tolerance_ms)) return false;
    } else if (arg == "--hang-margin") {
      if (!next_int(0, 3600000, config.hang_margin_ms)) return false;
    } else if (arg == "--startup-timeout") {
      if (!next_int(1, 3600000, config.startup_timeout_ms)) return false;
    } else if (arg == "--max-moves") {
      if (!next_int(0, 100000, n)) return false;
      config.max_moves = static_cast<int>(n);
    } else if (arg == "--chess960") {
      config.chess960 = true;
    } else if (arg == "--openings") {
      if (!next_value(config.openings)) return false;
    } else if (arg == "--shuffle") {
      // The lower limit is 1 because seed 0 means no shuffling.
      if (!next_int(1, INT64_MAX, n)) return false;
      config.shuffle_seed = static_cast<uint64_t>(n);
    } else if (arg == "--pgn") {
      if (!next_value(config.pgn_path)) return false;
    } else if (arg == "--scores") {
      if (!next_value(config.scores_path)) return false;
    } else if (arg == "--verbose") {
      config.verbose = true;
    } else if (arg == "--odd-lines") {
      if (!next_value(text)) return false;
      char* end = nullptr;
      const double chance = std::strtod(text.c_str(), &end);
      // Written as a negated range so that NaN fails too; both 0 and 1 are allowed.
      if (text.empty() || *end != '\0' || !(chance >= 0.0 && chance <= 1.0)) {
        error = "bad value for --odd-lines: " + text;
        return false;
      }
      config.odd_line_chance = chance;
    } else if (arg == "--odd-out-of-range") {
      config.odd_out_of_range = true;
    } else if (arg == "--odd-setoption") {
      if (!next_value(text)) return false;
      const size_t eq = text.find('=');
      // Needs a name before the '=', while the value may be empty or contain further '=' signs.
      if (eq == std::string::npos || eq == 0) {
        error = "bad value for --odd-setoption (NAME=VALUE): " + text;
        return false;
      }
      config.odd_setoptions.emplace_back(text.substr(0, eq), text.substr(eq + 1));
    } else {
      error = "unknown argument: " + arg;
      return false;
    }
  }
  if (engine_count == 0) {
    error = "no engine given";
    return false;
  }
  // Must come before the merge below, so that each copy receives the shared settings exactly once.
  if (engine_count == 1) config.engines[1] = config.engines[0];
  // Tested after the loop so that the two options may come in either order.
  if (config.openings == "chess960" && !config.chess960) {
    error = "--openings chess960 needs --chess960";
    return false;
  }
  for (engine_setup& engine : config.engines) {
    if (have_each) {
      // An engine's own directory outranks the shared one.
      if (engine.working_dir.empty()) engine.working_dir = each.working_dir;
      // Shared entries go in front of the engine's own: "-a" from --each and "-b" from the engine
      // give "-a -b". Options follow the same order, with UCI_Chess960 added at the end.
      engine.args.insert(engine.args.begin(), each.args.begin(), each.args.end());
      engine.options.insert(engine.options.begin(), each.options.begin(), each.options.end());
    }
    if (config.chess960) engine.options.emplace_back("UCI_Chess960", "true");
    if (engine.name.empty()) engine.name = file_name_of(engine.path);
    // The engine starts in its own working directory, so a relative path must not depend on it.
    std::error_code ec;
    // The error_code overload does not throw; if it fails, the path stays as given. A bare name
    // such as "kelm" becomes a file in the current directory, so it is not looked up through PATH.
    const std::filesystem::path absolute = std::filesystem::absolute(engine.path, ec);
    if (!ec) engine.path = absolute.lexically_normal().string();
  }
  // Two engines of the same name would make the report ambiguous.
  if (config.engines[0].name == config.engines[1].name) {
    // This is the usual case with one --engine: "kelm" against itself is reported as "kelm#1" and
    // "kelm#2".
    config.engines[0].name += "#1";
    config.engines[1].name += "#2";
  }
  return true;
}
