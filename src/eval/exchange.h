// SPDX-License-Identifier: GPL-3.0-or-later
// Static exchange evaluation: the material outcome of a move when both sides go on capturing
// on its target square with their least valuable man, each free to stop when it would lose.
#pragma once

#include <cstdint>

#include "board/geometry.h"
#include "board/position.h"

// The men of one colour that can capture on the target, sorted by piece code with the lowest
// (least valuable) last, so that it is used first. Room for every man of a colour and more.
struct attacker_list {
  int32_t count;
  int32_t squares[32];
};

// Inserts the man on the square after every entry of a higher or equal code.
void attacker_insert(attacker_list& list, square s, const position& pos);

// Adds the bishop, rook or queen (of either colour) standing behind square s on the line from
// the target through s, with only empty cells in between, to its colour's list.
void hidden_attacker_add(attacker_list lists[2], const position& pos, square s, square target);

// The best gain, at least 0, that colour c can still make by capturing on the target, where the
// man standing there is worth `value`.
int exchange_reply(attacker_list lists[2], const position& pos, colour c, square target, int value);

// Expected gain in centipawns of a legal move for the side making it (0 for a castle); the
// position is unchanged.
int exchange_value(move m, const position& pos);

// Whether a capture or promotion cannot lose material: en passant always, under-promotions never,
// captures of a man worth at least the mover without looking further.
bool capture_not_losing(move m, const position& pos);
