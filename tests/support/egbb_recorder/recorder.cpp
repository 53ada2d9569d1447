// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in bitbase library for the binding's tests. It records the arguments of
// every call it receives and answers probes with a value the test chooses. The
// test reads the record through recorder_state(), resolved from the same loaded
// library (dlopen of the same path returns the same handle).
//
// Built three times: complete, without the probe export and without the load export.

#include <cstring>

#include "support/egbb_recorder/recorder_state.h"

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
recorder_record record;
}

RECORDER_EXPORT recorder_record* recorder_state() { return &record; }

#ifndef KELM_RECORDER_WITHOUT_LOAD
RECORDER_EXPORT int load_egbb_5men(const char* directory, int cache_size, int load_options) {
  ++record.load_calls;
  std::strncpy(record.directory, directory, sizeof record.directory - 1);
  record.directory[sizeof record.directory - 1] = '\0';
  record.cache_size = cache_size;
  record.load_options = load_options;
  return 1;
}
#endif

#ifndef KELM_RECORDER_WITHOUT_PROBE
RECORDER_EXPORT int probe_egbb_5men(int side, int white_king, int black_king, int piece1, int square1, int piece2,
                                    int square2, int piece3, int square3) {
  ++record.probe_calls;
  const int arguments[9] = {side, white_king, black_king, piece1, square1, piece2, square2, piece3, square3};
  std::memcpy(record.probe_arguments, arguments, sizeof arguments);
  return record.probe_answer;
}
#endif
