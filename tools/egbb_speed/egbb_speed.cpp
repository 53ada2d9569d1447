// SPDX-License-Identifier: GPL-3.0-or-later
// Probe speed of a bitbase library: loads DIR/egbbdll.so on DIR, draws random legal
// positions of the given number of men (kings included, no pawn on the first or last
// rank) and times the library's answers to them: from the win/draw/loss files alone
// (load option 2), then as the engine loads it (option 1) with an empty cache, and
// again with the cache filled by that first pass.
//
//   kelm_egbb_speed DIR [men=4] [positions=200000] [cache MB=16]

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using load_export = int (*)(const char*, int, int);
using probe_export = int (*)(int, int, int, int, int, int, int, int, int);

struct probe_args {
  int side, white_king, black_king, code[3], square[3];
};

constexpr int no_answer = 99999;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [men] [positions] [cache MB]\n", argv[0]);
    return 2;
  }
  std::string directory = argv[1];
  if (directory.back() != '/') directory += '/';
  const int men = argc > 2 ? std::atoi(argv[2]) : 4;
  const int count = argc > 3 ? std::atoi(argv[3]) : 200000;
  const int cache_mb = argc > 4 ? std::atoi(argv[4]) : 16;
  if (men < 2 || men > 5 || count < 1) return 2;

  void* handle = dlopen((directory + "egbbdll.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  const auto load = reinterpret_cast<load_export>(dlsym(handle, "load_egbb_5men"));
  const auto probe = reinterpret_cast<probe_export>(dlsym(handle, "probe_egbb_5men"));
  if (load == nullptr || probe == nullptr || load(directory.c_str(), cache_mb << 20, 2) == 0) {
    std::fprintf(stderr, "no tables loaded from %s\n", directory.c_str());
    return 1;
  }

  // Random men; the library itself turns away the positions with the side not to move in check.
  std::mt19937 random(20261222);
  std::vector<probe_args> positions;
  while (static_cast<int>(positions.size()) < count) {
    probe_args a{static_cast<int>(random() % 2), 0, 0, {0, 0, 0}, {0, 0, 0}};
    unsigned long long used = 0;
    auto free_square = [&](bool pawn) {
      for (;;) {
        const int square = static_cast<int>(random() % 64);
        if ((used >> square & 1) != 0 || (pawn && (square < 8 || square >= 56))) continue;
        used |= 1ULL << square;
        return square;
      }
    };
    a.white_king = free_square(false);
    a.black_king = free_square(false);
    for (int i = 0; i < men - 2; ++i) {
      a.code[i] = static_cast<int>(2 + random() % 5 + (random() % 2) * 6);
      a.square[i] = free_square(a.code[i] == 6 || a.code[i] == 12);
    }
    if (probe(a.side, a.white_king, a.black_king, a.code[0], a.square[0], a.code[1], a.square[1], a.code[2],
              a.square[2]) != no_answer)
      positions.push_back(a);
  }

  const char* passes[3] = {"win/draw/loss only", "engine's load, cold cache", "engine's load, warm cache"};
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) load(directory.c_str(), cache_mb << 20, 1);
    long long sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const probe_args& a : positions)
      sum += probe(a.side, a.white_king, a.black_king, a.code[0], a.square[0], a.code[1], a.square[1], a.code[2],
                   a.square[2]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu %d-men positions in %.3f s: %.0f probes/s (sum %lld)\n", passes[pass], positions.size(),
                men, seconds, static_cast<double>(positions.size()) / seconds, sum);
  }
  return 0;
}
