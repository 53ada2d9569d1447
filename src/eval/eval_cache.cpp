#include "eval/eval_cache.h"

eval_cache eval_caches[max_search_threads];
std::atomic<uint32_t> eval_settings_generation{0};

void eval_cache_invalidate() { eval_settings_generation.fetch_add(1, std::memory_order_relaxed); }
