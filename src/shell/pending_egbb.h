// Stand-ins for the endgame-bitbase binding until the bitbase module lands.
// The bitbase developer replaces this pair.
#pragma once

#include <cstdint>

// True while the last load attempt succeeded; the search probes only then.
extern bool bitbases_available;

// Loads the bitbase library from `directory` (which ends with a separator)
// with a cache of `cache_bytes`; false when it cannot be loaded.
bool bitbases_load(const char* directory, int32_t cache_bytes);
