// kelm: the engine with one search thread.
#include "shell/engine.h"

int main() { return engine_main(1); }
