#include "shell/bitbase_reload.h"

#include <cstdint>
#include <cstdio>

#include "egbb/bitbases.h"

void bitbases_reload(const char* directory, int cache_megabytes) {
  if (cache_megabytes < 16) cache_megabytes = 16;
  if (cache_megabytes > 1024) cache_megabytes = 1024;
  const int32_t cache_bytes = static_cast<int32_t>(cache_megabytes) << 20;
  bitbases_available = bitbases_load(directory, cache_bytes);
  if (!bitbases_available) std::fputs("EgbbProbe not Loaded!\n", stdout);
}
