#include "shell/pending_egbb.h"

bool bitbases_available = false;

// No library binding yet: every load fails, so the engine runs without bitbases.
bool bitbases_load(const char*, int32_t) { return false; }
