// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the bitbase library on behalf of start-up and "setoption".
#pragma once

// The Windows default of "Bitbases Path": on this system it names no directory of its
// own, so the engine then loads its own library instead.
inline constexpr char bitbase_default_directory[] = "c:/egbb/";

// Loads the library from `directory` with a cache of `cache_megabytes`, records the
// outcome in bitbases_available and prints "EgbbProbe not Loaded!" when it failed. A
// cache outside 16..1024 MB is brought into that range so that the byte count stays a
// positive 32-bit number.
//
// When `directory` holds no library and is the default, or Syzygy tables are asked for,
// the engine's own library is loaded instead: "egbb/" beside the program, else the
// installed one. `syzygy_path` names Syzygy directories joined by ':' (empty or
// "<empty>": none); their tables are read together with those of the bitbase directory.
// A name that is not a directory is skipped with one "info string" line.
void bitbases_reload(const char* directory, int cache_megabytes, const char* syzygy_path);
