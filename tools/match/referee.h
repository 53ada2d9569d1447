// SPDX-License-Identifier: GPL-3.0-or-later
// The arbiter of a game: the legal moves, the game's positions and the rules
// that end a game by themselves (mate, stalemate, repetition, fifty moves,
// dead material), on top of the engine's own chess model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "board/position.h"

// Fills the chess model's static tables; call once before any other function here.
void referee_tables_init();
// Chess960 rules for the whole match: FEN castling fields by rook file or X-FEN letters, and
// castles as the king taking its own rook. Set once, before any game or opening is read.
void referee_use_chess960(bool on);

enum class rule_verdict { ongoing, checkmate, stalemate, repetition, fifty_moves, insufficient_material };

struct game_state {
  position pos;
  std::vector<uint64_t> keys;  // key of every position of the game so far, the current one last
};

// Sets up the game from a FEN that fen_is_playable accepted.
void game_state_setup(game_state& game, const std::string& fen);
void game_state_play(game_state& game, move m);
rule_verdict game_state_verdict(const game_state& game);

// Neither side can ever mate: bare kings, a lone minor piece, or only bishops on one square colour.
bool insufficient_material(const position& pos);

// Whether the text has the form of a coordinate move: e2e4, or e7e8 followed by one of n, b, r, q.
bool move_text_well_formed(const std::string& text);
// The legal move written `text` in coordinate notation; move_none when there is none.
move find_coordinate_move(const position& pos, const std::string& text);
// The legal move written `text` in standard algebraic notation (check marks and '=' optional).
move find_san_move(const position& pos, const std::string& text);
// Standard algebraic notation of a legal move in the position, with + or # when it checks or mates.
std::string move_san(const position& pos, move m);
std::string move_coordinates(move m);

// Whether `fen` sets up a position the chess model accepts; otherwise the reason in `error`.
// Must be called while the process has a single thread: the check runs in a child process,
// because the model ends the process on a bad FEN.
bool fen_is_playable(const std::string& fen, std::string& error);
