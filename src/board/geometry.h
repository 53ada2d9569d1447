// SPDX-License-Identifier: GPL-3.0-or-later
// Board vocabulary: squares of the 16 x 16 mailbox, piece codes, move codes and move text.
#pragma once

#include <cstddef>
#include <cstdint>

// A cell of the 16 x 16 board: low four bits the board file, high four bits the board rank.
// Playing squares have files 4..11 and ranks 4..11 (a1 = 68, h8 = 187); the margin holds edge cells.
using square = int;
// 0 white, 1 black; the colour's flag bit in a piece code is colour + 1.
using colour = int;
// A cell value: 0 empty, 16 edge, otherwise a piece code of flag bits.
using piece = int;
// 16 bits: to index 0..5, from index 6..11, promotion piece 12..13, kind 14..15.
using move = uint16_t;

constexpr colour white = 0;
constexpr colour black = 1;

// Piece-code flag bits.
constexpr piece flag_white = 1;
constexpr piece flag_black = 2;
constexpr piece flag_white_pawn = 4;
constexpr piece flag_black_pawn = 8;
constexpr piece flag_knight = 16;
constexpr piece flag_bishop = 32;
constexpr piece flag_rook = 64;
constexpr piece flag_king = 128;
constexpr piece flag_queen = flag_bishop | flag_rook;
constexpr piece mask_pawn = flag_white_pawn | flag_black_pawn;
constexpr piece mask_slider = flag_bishop | flag_rook;

constexpr piece cell_empty = 0;
constexpr piece cell_edge = 16;

constexpr piece white_pawn = 5;
constexpr piece black_pawn = 10;
constexpr piece white_knight = 17;
constexpr piece black_knight = 18;
constexpr piece white_bishop = 33;
constexpr piece black_bishop = 34;
constexpr piece white_rook = 65;
constexpr piece black_rook = 66;
constexpr piece white_queen = 97;
constexpr piece black_queen = 98;
constexpr piece white_king = 129;
constexpr piece black_king = 130;

// Piece kinds, in the order of piece_letters.
constexpr int kind_white_pawn = 0;
constexpr int kind_black_pawn = 1;
constexpr int kind_white_knight = 2;
constexpr int kind_black_knight = 3;
constexpr int kind_white_bishop = 4;
constexpr int kind_black_bishop = 5;
constexpr int kind_white_rook = 6;
constexpr int kind_black_rook = 7;
constexpr int kind_white_queen = 8;
constexpr int kind_black_queen = 9;
constexpr int kind_white_king = 10;
constexpr int kind_black_king = 11;

// Colourless piece types.
constexpr int type_pawn = 0;
constexpr int type_knight = 1;
constexpr int type_bishop = 2;
constexpr int type_rook = 3;
constexpr int type_queen = 4;
constexpr int type_king = 5;

inline constexpr char piece_letters[] = "PpNnBbRrQqKk";
// Piece code of each kind 0..11.
inline constexpr piece piece_of_kind[12] = {5, 10, 17, 18, 33, 34, 65, 66, 97, 98, 129, 130};

// Move kinds and the reserved codes.
constexpr move move_none = 0;
constexpr move move_null = 11;
constexpr int move_kind_mask = 0xC000;
constexpr int move_castle = 0x4000;
constexpr int move_promotion = 0x8000;
constexpr int move_en_passant = 0xC000;
constexpr int move_promote_knight = 0x8000;
constexpr int move_promote_bishop = 0x9000;
constexpr int move_promote_rook = 0xA000;
constexpr int move_promote_queen = 0xB000;

// Square from file and rank 0..7.
constexpr square make_square(int file, int rank) { return (rank + 4) * 16 + (file + 4); }
constexpr bool is_playing_square(int s) { return ((s - 68) & ~0x77) == 0; }

constexpr square sq_a1 = 68, sq_b1 = 69, sq_c1 = 70, sq_d1 = 71, sq_e1 = 72, sq_f1 = 73, sq_g1 = 74, sq_h1 = 75;
constexpr square sq_a8 = 180, sq_b8 = 181, sq_c8 = 182, sq_d8 = 183, sq_e8 = 184, sq_f8 = 185, sq_g8 = 186,
                 sq_h8 = 187;

// square_index -> square.
inline constexpr int32_t square_of_index[64] = {
    68,  69,  70,  71,  72,  73,  74,  75,  84,  85,  86,  87,  88,  89,  90,  91,
    100, 101, 102, 103, 104, 105, 106, 107, 116, 117, 118, 119, 120, 121, 122, 123,
    132, 133, 134, 135, 136, 137, 138, 139, 148, 149, 150, 151, 152, 153, 154, 155,
    164, 165, 166, 167, 168, 169, 170, 171, 180, 181, 182, 183, 184, 185, 186, 187};

// Promotion field -> colourless flags (knight, bishop, rook, queen).
inline constexpr int32_t promotion_piece[4] = {16, 32, 64, 96};
inline constexpr int32_t pawn_of_colour[2] = {5, 10};
inline constexpr int32_t pawn_step[2] = {16, -16};
// (square >> 4) ^ rank_flip[colour] is the colour-relative board rank: 5 second, 10 seventh, 11 last.
inline constexpr int32_t rank_flip[2] = {0, 15};

// Filled once at start-up.
extern int32_t index_of_square[256];      // square -> 0..63, -1 off the playing area
extern uint8_t back_rank_flag[256];       // 1 on ranks 1 and 8
extern int32_t kind_of_piece[256];        // piece code -> kind 0..11, else -1
extern int32_t type_of_piece[256];        // piece code -> type 0..5, else -1
extern const int32_t* steps_of_piece[256];  // zero-terminated step list of a non-pawn man, else null

// The zero-terminated step lists of the men (the queen steps as the king).
inline constexpr int32_t king_steps[9] = {-17, -16, -15, -1, 1, 15, 16, 17, 0};
inline constexpr int32_t knight_jumps[9] = {-33, -31, -18, -14, 14, 18, 31, 33, 0};
inline constexpr int32_t bishop_steps[5] = {-17, -15, 15, 17, 0};
inline constexpr int32_t rook_steps[5] = {-16, -1, 1, 16, 0};

void geometry_init();
void piece_tables_init();

// Move fields.
constexpr int move_to_index(move m) { return m & 63; }
constexpr int move_from_index(move m) { return (m >> 6) & 63; }
constexpr square move_to(move m) { return square_of_index[m & 63]; }
constexpr square move_from(move m) { return square_of_index[(m >> 6) & 63]; }
constexpr int move_kind(move m) { return m & move_kind_mask; }
constexpr bool move_is_promotion(move m) { return (m & move_kind_mask) == move_promotion; }
// A move code from two squares and a kind (including the promotion field).
inline move make_move_code(square from, square to, int kind = 0) {
  return static_cast<move>(kind | (index_of_square[from] << 6) | index_of_square[to]);
}

// Writes the move in coordinate notation ("e2e4", "e7e8q", "null"); false when size < 6.
bool move_to_text(move m, char* buffer, std::size_t size);

constexpr int file_from_letter(char c) { return c - 93; }
constexpr int rank_from_digit(char c) { return c - 45; }
// The file letter and rank digit of a playing square ("e" and "4" of e4).
constexpr char file_letter(square s) { return static_cast<char>((s & 15) + 93); }
constexpr char rank_digit(square s) { return static_cast<char>((s >> 4) + 45); }
// The letter of one of the twelve piece codes.
char piece_letter(piece p);
