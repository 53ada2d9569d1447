// SPDX-License-Identifier: GPL-3.0-or-later
// What the recording stand-in bitbase library saw, shared by the library and its tests.
#pragma once

struct recorder_record {
  int load_calls = 0;
  char directory[512] = {};
  int cache_size = 0;
  int load_options = 0;
  int probe_calls = 0;
  int probe_arguments[9] = {};
  int probe_answer = 99999;  // what the next probes return
};

// Exported by the library: its record.
using recorder_state_function = recorder_record* (*)();
