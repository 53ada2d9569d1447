// SPDX-License-Identifier: GPL-3.0-or-later
// The loaded bitbase library's probe entry, shared by the loader and the probe.
#pragma once

#include <atomic>

using bitbase_probe_function = int (*)(int side, int white_king, int black_king, int piece1, int square1,
                                       int piece2, int square2, int piece3, int square3);

// The library's "probe_egbb_5men" while a library is loaded, else null. Set by the main
// thread between searches, read by every search thread.
extern std::atomic<bitbase_probe_function> bitbase_probe_entry;
