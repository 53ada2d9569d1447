// SPDX-License-Identifier: GPL-3.0-or-later
// How many blocks a Gaviota table file must hold at the least for its ending. The
// probing library trusts the file's block index: asked about a position whose block
// lies past the end of that index, it reads outside the index and answers from
// whatever it finds there (often "draw"), or corrupts its own memory.
#pragma once

#include <string>

// The fewest blocks a sound file named `name` ("kqrkr.gtb.cp4": the white men, king
// first, then the black ones) can hold, both sides to move together; 0 for a name that
// names no ending of two to five men.
//
// It is a lower bound, loose on purpose: the positions of the ending (kings apart, men
// on distinct squares, pawns off the first and last ranks, alike men interchangeable),
// folded by the board's symmetries (8 without pawns, 2 with), at 16,384 positions a
// block, with room for eight times as many positions per block. A sound table always
// holds more; a table cut short or made up holds far fewer.
long long gaviota_fewest_blocks(const std::string& name);
