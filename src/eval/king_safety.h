// King safety: pawn shelter, pawn storm and the enemy pieces aimed at the king's neighbourhood.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "eval/material.h"

// Scale of the king attack by the number of attacking men.
inline constexpr std::array<int32_t, 16> attack_scale = {0, 0, 128, 192, 224, 240, 248, 252, 254, 255,
                                                         256, 256, 256, 256, 256, 256};

// Shelter plus storm penalty of colour c's king if it stood on square x (relative rank k).
int king_shelter_at(const position& pos, colour c, square x, int k);

// Storm penalty of the enemy pawns on the king's file and its neighbours.
int king_storm_at(const position& pos, colour c, square x);

// Shelter and storm penalty of colour c's king, judged also by the castled squares it may still reach.
int king_shelter_penalty(const position& pos, colour c);

// Penalty for the enemy pieces of colour c's opponent that reach the king's neighbourhood.
int king_attack_penalty(const position& pos, colour c);

// Adds (White's king score - Black's) weighted by "King Safety" to the opening sum.
void score_king(const position& pos, const material_entry& material, int& opening);
