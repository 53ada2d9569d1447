// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/search_settings.h"

#include "search/search_limits.h"
#include "shell/options.h"

namespace {

// A three-way combo ("Always" / middle choice / "Never") as the pair (enabled, restricted):
// "Always" is on everywhere, the middle choice on in its restricted case only, "Never"
// off; unknown text counts as the middle choice.
void combo_read(const char* name, const char* middle, bool* enabled, bool* restricted) {
  const char* text = option_get(name);
  if (text_equal_nocase(text, "Always")) {
    *enabled = true;
    *restricted = false;
  } else if (text_equal_nocase(text, middle)) {
    *enabled = true;
    *restricted = true;
  } else if (text_equal_nocase(text, "Never")) {
    *enabled = false;
    *restricted = false;
  } else {
    *enabled = true;
    *restricted = true;
  }
}

}  // namespace

void search_settings_read() {
  // Every number is held to its option's announced range: a reduction below 1 would
  // make the depth grow, a huge margin overflows the bound arithmetic.
  search_settings& s = current_settings;
  combo_read("NullMove Pruning", "Fail High", &s.use_null, &s.null_fail_high_only);
  s.null_reduction = option_read_spin("NullMove Reduction");
  combo_read("Verification Search", "Endgame", &s.use_verification, &s.verify_endgame_only);
  s.verify_reduction = option_read_spin("Verification Reduction");
  s.use_history_pruning = option_read_bool("History Pruning");
  s.history_threshold = (option_read_spin("History Threshold") * 16384 + 50) / 100;
  s.use_futility = option_read_bool("Futility Pruning");
  s.futility_margin = option_read_spin("Futility Margin");
  s.ext_futility_margin = option_read_spin("Extended Futility Margin");
  s.use_delta = option_read_bool("Delta Pruning");
  s.delta_margin = option_read_spin("Delta Margin");
  s.check_plies = option_read_spin("Quiescence Check Plies");
  // Read with the others; they steer nothing in this version.
  (void)option_read_bool("Kelm Extended History Pruning");
  (void)option_read_spin("Kelm History Threshold");
}
