// Loading the bitbase library on behalf of start-up and "setoption".
#pragma once

// Loads the library from `directory` with a cache of `cache_megabytes`,
// records the outcome in bitbases_available and prints "EgbbProbe not Loaded!"
// when it failed. A cache outside 16..1024 MB is brought into that range so
// that the byte count stays a positive 32-bit number.
void bitbases_reload(const char* directory, int cache_megabytes);
