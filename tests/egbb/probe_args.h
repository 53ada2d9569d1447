// SPDX-License-Identifier: GPL-3.0-or-later
// The nine probe arguments of the bitbase library, written with square names for tests.
#pragma once

#include <initializer_list>
#include <utility>

constexpr int egbb_no_answer = 99999;

struct probe_args {
  int side;
  int white_king;
  int black_king;
  int code[3];
  int square[3];

  bool operator==(const probe_args&) const = default;
};

// "e4" -> 28 (a1 = 0, h8 = 63).
constexpr int square_named(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Up to three (code, square) pairs fill the slots in order; the rest stay 0.
inline probe_args args_of(int side, const char* white_king_name, const char* black_king_name,
                          std::initializer_list<std::pair<int, const char*>> men) {
  probe_args a{side, square_named(white_king_name), square_named(black_king_name), {0, 0, 0}, {0, 0, 0}};
  int slot = 0;
  for (const auto& [code, name] : men) {
    a.code[slot] = code;
    a.square[slot] = square_named(name);
    ++slot;
  }
  return a;
}
