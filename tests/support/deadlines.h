// SPDX-License-Identifier: GPL-3.0-or-later
// How long a test waits for the state it needs. A test never sleeps for a set time and
// then looks: it waits for a line, an exit or a thread's state, and these limits only
// bound the wait. They are sized for a loaded machine of two cores, where a reply of a
// few milliseconds can take seconds; a limit is reached only when the engine is faulty.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kelm_test {

// The sanitizer builds run the engine and the tests several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int time_scale = 4;
#else
inline constexpr int time_scale = 1;
#endif

// A reply to a command: "readyok", "uciok", the end of the process after "quit".
inline constexpr int reply_ms = 60000 * time_scale;
// A search of a fixed depth, node count or time, up to its "bestmove".
inline constexpr int search_timeout_ms = 120000 * time_scale;

// Polls `holds` until it is true or timeout_ms has passed; whether it became true.
inline bool eventually(const std::function<bool()>& holds, int timeout_ms = reply_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace kelm_test
