#include "shell/search_limits.h"

#include "shell/options.h"

search_limits current_limits{};
search_settings current_settings{};
std::atomic<int> quiesce_check_floor{0};

namespace {

// A three-way combo ("Always" / middle choice / "Never") as the pair (enabled, restricted):
// "Always" is on everywhere, the middle choice on in its restricted case only, "Never"
// off; unknown text counts as the middle choice,.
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
  search_settings& s = current_settings;
  combo_read("NullMove Pruning", "Fail High", &s.use_null, &s.null_fail_high_only);
  s.null_reduction = option_read_int("NullMove Reduction");
  combo_read("Verification Search", "Endgame", &s.use_verification, &s.verify_endgame_only);
  s.verify_reduction = option_read_int("Verification Reduction");
  s.use_history_pruning = option_read_bool("History Pruning");
  s.history_threshold = (option_read_int("History Threshold") * 16384 + 50) / 100;
  s.use_futility = option_read_bool("Futility Pruning");
  s.futility_margin = option_read_int("Futility Margin");
  s.ext_futility_margin = option_read_int("Extended Futility Margin");
  s.use_delta = option_read_bool("Delta Pruning");
  s.delta_margin = option_read_int("Delta Margin");
  s.check_plies = option_read_int("Quiescence Check Plies");
  // Read with the others; they steer nothing in this version.
  (void)option_read_bool("Kelm Extended History Pruning");
  (void)option_read_int("Kelm History Threshold");
  quiesce_check_floor.store(1 - s.check_plies, std::memory_order_relaxed);
}
