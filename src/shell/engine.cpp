#include "shell/engine.h"

int search_thread_count = 1;

int engine_main(int thread_count) {
  search_thread_count = thread_count;
  return 0;
}
