// SPDX-License-Identifier: GPL-3.0-or-later
#include "eval/material.h"

#include <algorithm>
#include <cstdlib>

#include "core/option_values.h"
#include "eval/weights.h"

// Works out what the counts of men alone say about a position. material_compute fills a table
// entry: it sorts the kind counts by colour, finds the ending code first because the draw flags
// and the last scale override read it, then sets scale factors, side flags, game phase and
// balance. material_shares runs the same balance step but keeps the sides apart. The weight and
// the bonus go into the stored scores, so they must be read before entries are computed.
void material_settings_read() {
  material_weight = weight_option_read("Material");
  exchange_bonus = option_read_spin("Kelm Exchange Bonus");
}

namespace {

// The men of one colour besides the king.
struct side_counts {
  int pawns, knights, bishops, rooks, queens;
  int total() const { return pawns + knights + bishops + rooks + queens; }
  int minors() const { return knights + bishops; }
  int pieces() const { return knights + bishops + rooks + queens; }
  int weight() const { return minors() + 2 * rooks + 4 * queens; }  // piece weight for the scale rules
};

// What a side has when it is one of the small sets the ending codes name.
enum small_set { set_none, set_pawn, set_knight, set_bishop, set_rook, set_queen, set_knight_pawn,
                 set_bishop_pawn, set_rook_pawn, set_other };

// With a single man, the pawn, knight, bishop and rook tests leave just a queen. Two men are named
// only as a pawn with a knight, bishop or rook; other pairs, such as queen and pawn, become
// set_other, which no ending row holds.
small_set small_set_of(const side_counts& s) {
  const int total = s.total();
  if (total == 0) return set_none;
  if (total == 1) {
    if (s.pawns) return set_pawn;
    if (s.knights) return set_knight;
    if (s.bishops) return set_bishop;
    if (s.rooks) return set_rook;
    return set_queen;
  }
  if (total == 2 && s.pawns == 1) {
    if (s.knights) return set_knight_pawn;
    if (s.bishops) return set_bishop_pawn;
    if (s.rooks) return set_rook_pawn;
  }
  return set_other;
}

struct ending_row {
  small_set white_set, black_set;
  uint8_t code;
};

// material_compute tests codes 6, 7, 17 and 18 as bare numbers and others by the names in
// material.h, so renumbering a row means changing those too. Pairings not listed, such as a lone
// queen against a bare king, end as ending_none.
constexpr ending_row ending_rows[] = {
    {set_none, set_none, 1},          {set_bishop, set_none, 2},        {set_none, set_bishop, 3},
    {set_knight, set_none, 4},        {set_none, set_knight, 5},        {set_pawn, set_none, 6},
    {set_none, set_pawn, 7},          {set_queen, set_queen, 8},        {set_queen, set_pawn, 9},
    {set_pawn, set_queen, 10},        {set_rook, set_rook, 11},         {set_rook, set_pawn, 12},
    {set_pawn, set_rook, 13},         {set_bishop, set_bishop, 14},     {set_bishop, set_pawn, 15},
    {set_pawn, set_bishop, 16},       {set_bishop_pawn, set_none, 17},  {set_none, set_bishop_pawn, 18},
    {set_knight, set_knight, 19},     {set_knight, set_pawn, 20},       {set_pawn, set_knight, 21},
    {set_knight_pawn, set_none, 22},  {set_none, set_knight_pawn, 23},  {set_rook_pawn, set_rook, 24},
    {set_rook, set_rook_pawn, 25},    {set_bishop_pawn, set_bishop, 26}, {set_bishop, set_bishop_pawn, 27},
};

uint8_t ending_code_of(const side_counts& w, const side_counts& b) {
  if (w.total() > 2 || b.total() > 2) return ending_none;
  const small_set white_set = small_set_of(w);
  const small_set black_set = small_set_of(b);
  for (const ending_row& row : ending_rows)
    if (row.white_set == white_set && row.black_set == black_set) return row.code;
  return ending_none;
}

// The factor in sixteenths for a score that favours `own`; `other` is the defending side.
uint8_t scale_factor_of(const side_counts& own, const side_counts& other) {
  const int heavy = own.rooks + 2 * own.queens;
  const int fw = own.weight();
  const int fb = other.weight();
  if (own.pawns >= 2) return 16;
  if (own.pawns == 1) {
    if (other.minors() == 0 && other.rooks == 0) return 16;
    if (fw == 1 || (fw == 2 && own.knights == 2)) return 4;
    // Against minor pieces an equal piece weight already holds; against rooks only a larger one.
    const bool outweighed = other.minors() > 0 ? fw <= fb : fw < fb;
    // Rook and pawn against bishop and knight: fw 2, fb 2 with minors present is outweighed, and
    // heavy 1 gives 8. Rook and pawn against rook: 2 < 2 fails, so the factor stays 16.
    if (outweighed) return heavy <= 2 ? 8 : 16;
    return 16;
  }
  if (fw == 1) return 0;
  // Two knights cannot force mate on a bare king, but an enemy pawn can lift the stalemate, so a
  // sixteenth is kept when the defender has pawns and no pieces.
  if (fw == 2 && own.knights == 2) return fb == 0 && other.pawns > 0 ? 1 : 0;
  if (fw == 2 && own.bishops == 2 && fb == 1 && other.knights == 1) return 8;
  // Rook against bare king (2 - 0) and queen against rook (4 - 2) keep the full score; rook
  // against bishop (2 - 1) drops to 2 sixteenths.
  if (fw - fb > 1) return 16;
  return heavy <= 2 ? 2 : 16;
}

uint8_t side_flags_of(const side_counts& own, const side_counts& other) {
  uint8_t flags = 0;
  const bool pawns_and_bishops = own.knights == 0 && own.rooks == 0 && own.queens == 0 && own.pawns > 0;
  if (pawns_and_bishops) flags |= side_flag_pawns_and_bishops;
  if (pawns_and_bishops && own.bishops <= 1 && other.pieces() > 0) flags |= side_flag_single_bishop;
  if (own.knights == 1 && own.pawns == 1 && own.total() == 2 && other.pieces() > 0) flags |= side_flag_knight_and_pawn;
  if (other.queens > 0 && other.pieces() >= 2) flags |= side_flag_enemy_queen_attack;
  return flags;
}

// Saturates instead of wrapping; the range is symmetric, so a stored score can be negated within
// 16 bits.
int16_t to_int16(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32767, 32767)); }

// The men of each colour by the position's kind counts.
void side_counts_of(const position& pos, side_counts sides[2]) {
  // The counts are interleaved by colour: index 2 * kind + c, in the order pawn, knight, bishop,
  // rook, queen.
  const int* kc = pos.kind_count;
  for (colour c = white; c <= black; ++c) sides[c] = side_counts{kc[c], kc[2 + c], kc[4 + c], kc[6 + c], kc[8 + c]};
}

// One side's material before weighting: its men, the bishop pair, and the exchange bonus
// when it has more piece material and fewer pawns than the other side.
void side_material(const side_counts& own, const side_counts& other, int& opening, int& endgame) {
  const int minors = own.minors();
  opening = 70 * own.pawns + 325 * minors + 500 * own.rooks + 975 * own.queens;
  endgame = 90 * own.pawns + 315 * minors + 500 * own.rooks + 975 * own.queens;
  // Pawns are left out here, and both phases use the opening piece values. Rook against bishop and
  // pawn: 500 > 325 and 0 < 1, so the rook's side gets the bonus in both sums.
  const int own_pieces = 325 * minors + 500 * own.rooks + 975 * own.queens;
  const int other_pieces = 325 * other.minors() + 500 * other.rooks + 975 * other.queens;
  if (own_pieces > other_pieces && own.pawns < other.pawns) {
    opening += exchange_bonus;
    endgame += exchange_bonus;
  }
  if (own.bishops >= 2) {
    opening += 50;
    endgame += 70;
  }
}

}  // namespace

void material_shares(const position& pos, term_shares& shares) {
  side_counts sides[2];
  side_counts_of(pos, sides);
  int opening[2], endgame[2];
  for (colour c = white; c <= black; ++c) side_material(sides[c], sides[c ^ 1], opening[c], endgame[c]);
  term_shares_weigh(shares, opening, endgame, material_weight);
}

void material_compute(material_entry& entry, const position& pos) {
  side_counts sides[2];
  side_counts_of(pos, sides);
  const side_counts& w = sides[white];
  const side_counts& b = sides[black];

  entry.ending_code = ending_code_of(w, b);
  const uint8_t code = entry.ending_code;

  uint8_t draw_flags = 0;
  const bool heavy_or_pawn = w.pawns + b.pawns + w.rooks + b.rooks + w.queens + b.queens > 0;
  if (heavy_or_pawn) {
    if (code == 6 || code == 7 || code == 17 || code == 18) draw_flags |= draw_flag_recognisable;
  } else if (w.minors() + b.minors() <= 1 || code == ending_bishop_bishop) {
    draw_flags |= draw_flag_recognisable;
  }
  // Counts cannot show which square colours the bishops stand on, so whoever uses the flag still
  // has to compare them.
  const bool bishops_only = w.knights + b.knights + w.rooks + b.rooks + w.queens + b.queens == 0;
  if (bishops_only && w.bishops == 1 && b.bishops == 1 && std::abs(w.pawns - b.pawns) <= 2)
    draw_flags |= draw_flag_opposite_bishops;
  entry.draw_flags = draw_flags;

  // These come before the override for drawn pairings, which must have the last word: queen
  // against queen gets 2 here, as 4 - 4 is not above 1 and heavy is 2.
  entry.scale_factor[0] = scale_factor_of(w, b);
  entry.scale_factor[1] = scale_factor_of(b, w);
  entry.side_flags[0] = side_flags_of(w, b);
  entry.side_flags[1] = side_flags_of(b, w);
  // Queen against queen and rook against rook alone are drawn.
  if (code == ending_queen_queen || code == ending_rook_rook) entry.scale_factor[0] = entry.scale_factor[1] = 0;

  const int phase_material = 24 - w.minors() - b.minors() - 2 * (w.rooks + b.rooks) -
                             4 * (w.queens + b.queens);
  // Adding 12, half of 24, rounds to nearest: with just both queens gone, (8 * 256 + 12) / 24 =
  // 85. Promoted pieces can push phase_material below 0, hence the max.
  entry.game_phase = static_cast<int16_t>((std::max(0, phase_material) * 256 + 12) / 24);

  int white_opening, white_endgame, black_opening, black_endgame;
  side_material(w, b, white_opening, white_endgame);
  side_material(b, w, black_opening, black_endgame);
  const int opening = white_opening - black_opening;
  const int endgame = white_endgame - black_endgame;

  // Clamped to 16 bits: with many promoted queens and a raised weight the sum could wrap.
  entry.opening_score = to_int16(weight_apply(opening, material_weight));
  entry.endgame_score = to_int16(weight_apply(endgame, material_weight));
}
