// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/eval_fixture.h"

#include <fstream>

#include "board/board_tables.h"
#include "core/search_threads.h"
#include "eval/endgame.h"
#include "eval/eval_setup.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/passers.h"
#include "eval/weights.h"
#include "shell/options.h"

namespace eval_test {

namespace {

// One set per thread number, so a test can evaluate with two separate sets; valid numbers are 0
// and 1.
eval_tables thread_tables[2];

}  // namespace

// Does the setup once, on first use. The other helpers that need tables call it themselves, so
// tests need no setup step. Option defaults are loaded before the evaluation and the per-thread
// sets are prepared.
void tables_ready() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  options_load_defaults();
  board_tables_init();
  evaluation_prepare();
  for (eval_tables& t : thread_tables) eval_tables_prepare(t);
}

eval_tables& tables(int thread) {
  tables_ready();
  return thread_tables[thread];
}

std::unique_ptr<position> from_fen(const std::string& fen) {
  tables_ready();
  auto pos = std::make_unique<position>();
  board_from_fen(*pos, fen.c_str());
  return pos;
}

// Builds the same position with the colours exchanged and the board mirrored top to bottom, with
// the other side to move.
std::unique_ptr<position> colour_flipped(const position& pos) {
  auto flipped = std::make_unique<position>();
  // Everything starts as edge; the loop below then overwrites the 64 real squares, leaving the
  // border around them.
  for (int s = 0; s < 256; ++s) flipped->cells[s] = cell_edge;
  for (int index = 0; index < 64; ++index) {
    const square s = square_of_index[index];
    const int code = pos.cells[s];
    int swapped = code;
    // Pawns are exchanged by name and empty squares left alone; only the other pieces have their
    // colour swapped by flipping the two low bits.
    if (code == white_pawn) swapped = black_pawn;
    else if (code == black_pawn) swapped = white_pawn;
    else if (code != cell_empty) swapped = code ^ 3;
    // Flipping the high four bits reverses the row and keeps the column: 0x45 becomes 0xB5.
    flipped->cells[s ^ 240] = swapped;
  }
  flipped->side = pos.side ^ 1;
  const int rights = pos.castle_rights;
  // Swaps the two pairs of bits, so 0111 becomes 1101.
  flipped->castle_rights = ((rights & 3) << 2) | ((rights >> 2) & 3);
  // Zero means no en passant square and must stay zero, as flipping it would give 240.
  flipped->en_passant = pos.en_passant == 0 ? 0 : pos.en_passant ^ 240;
  flipped->halfmove_clock = pos.halfmove_clock;
  // No piece list is copied from pos, so this comes after the cells are filled.
  board_init_list(*flipped);
  castling_set_standard(*flipped);
  return flipped;
}

namespace {

// Adds both colours without changing sign, so any sign for Black has to come from the pst entries.
// The sums in t must start at zero.
void pst_split(const position& pos, term_sums& t) {
  for (int c = 0; c < 2; ++c) {
    auto add = [&](square s) {
      const int kind = kind_of_piece[pos.cells[s]];
      const pst_pair entry = pst[kind][index_of_square[s]];
      // Relies on the order of the kinds: pawns first, kings last, all other pieces between.
      int* target = kind <= kind_black_pawn ? t.pst_pawns : kind >= kind_white_king ? t.pst_king : t.pst_pieces;
      target[0] += entry.opening;
      target[1] += entry.endgame;
    };
    for (int i = 0; i < pos.piece_list_len[c]; ++i) add(pos.piece_list[c][i]);
    for (int i = 0; i < pos.pawn_list_len[c]; ++i) add(pos.pawn_list[c][i]);
  }
}

}  // namespace

// Computes each term from scratch in local entries, without the per-thread tables. Material and
// pawns come first because later scorers take their entries as input.
term_sums terms_of(const position& pos) {
  tables_ready();
  term_sums t{};
  material_entry material{};
  material_compute(material, pos);
  pawn_entry pawns{};
  pawn_compute(pawns, pos);
  t.material[0] = material.opening_score;
  t.material[1] = material.endgame_score;
  pst_split(pos, t);
  t.pawns[0] = pawns.opening_score;
  t.pawns[1] = pawns.endgame_score;
  score_patterns(pos, t.patterns[0], t.patterns[1]);
  score_pieces(pos, material, pawns, t.pieces[0], t.pieces[1]);
  // The king score has no endgame share here, so t.king[1] keeps its initial zero.
  score_king(pos, material, t.king[0]);
  score_passers(pos, pawns, t.passers[0], t.passers[1]);
  t.phase = material.game_phase;
  // The factors start from the material entry, and the scale rules then work on them in place.
  t.factor[0] = material.scale_factor[0];
  t.factor[1] = material.scale_factor[1];
  scale_rules_apply(pos, material, pawns, t.factor);
  return t;
}

// The order must match term_names, opening before endgame for each term; phase and factors are
// left out.
std::vector<int> flattened(const term_sums& t) {
  return {t.material[0], t.material[1], t.pst_pawns[0], t.pst_pawns[1], t.pst_pieces[0], t.pst_pieces[1],
          t.pst_king[0], t.pst_king[1], t.pawns[0],     t.pawns[1],     t.patterns[0],   t.patterns[1],
          t.pieces[0],   t.pieces[1],   t.king[0],      t.king[1],      t.passers[0],    t.passers[1]};
}

std::vector<std::string> term_names() {
  return {"material op", "material eg", "pawn pst op", "pawn pst eg", "piece pst op", "piece pst eg",
          "king pst op", "king pst eg", "pawns op",    "pawns eg",    "patterns op",  "patterns eg",
          "pieces op",   "pieces eg",   "king op",     "king eg",     "passers op",   "passers eg"};
}

// Needed after option_store_value for a stored value to reach the weights, piece-square tables and
// both per-thread sets.
void settings_reload() {
  tables_ready();
  evaluation_weights_reread();
  pst_build();
  evaluation_settings_read();
  for (eval_tables& t : thread_tables) eval_tables_prepare(t);
}

option_override::option_override(std::initializer_list<std::pair<const char*, const char*>> values) {
  // Must run before the values are stored: a first call made later, from settings_reload, would
  // load the defaults over them.
  tables_ready();
  for (const auto& [name, value] : values) option_store_value(name, value);
  settings_reload();
}

// Restores the defaults, not the values before this override, so overrides should not be nested.
option_override::~option_override() {
  options_load_defaults();
  settings_reload();
}

std::vector<std::string> perft_fens(const std::string& path) {
  std::vector<std::string> fens;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto cut = line.find(';');
    // Without a semicolon, cut is npos and the whole line is kept.
    std::string fen = line.substr(0, cut);
    while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\r')) fen.pop_back();
    if (!fen.empty()) fens.push_back(fen);
  }
  return fens;
}

}  // namespace eval_test
