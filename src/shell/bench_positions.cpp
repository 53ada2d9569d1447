// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/bench_positions.h"

// Openings, middlegames with both kinds of castling, positions in check, promotions
// and under-promotions, and the common endgames. Changing this list changes the
// bench signature.
const bench_position bench_positions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "start position"},
    {"r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4", "open game, bishop attacked"},
    {"rnbqkb1r/1p2pppp/p2p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 6", "open sicilian"},
    {"rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 3 5", "queen's gambit, pin"},
    {"rnbq1rk1/ppp2pbp/3p1np1/4p3/2PPP3/2N2N2/PP2BPPP/R1BQK2R w KQ - 0 7", "king's indian centre"},
    {"rnbqk1nr/pp3ppp/4p3/2ppP3/1b1P4/2N5/PPP2PPP/R1BQKBNR w KQkq c6 0 5", "en passant available"},
    {"r1bqr1k1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQR1K1 b - - 0 7", "quiet italian, black"},
    {"r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10", "symmetrical middlegame"},
    {"r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 12", "closed spanish"},
    {"r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 1 9", "opposite castling ahead"},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", "mirrored pins"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "crowded tactics"},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10", "mating attack"},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", "promotions both ways"},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", "promotion with capture"},
    {"rnbqkbnr/ppp1pppp/8/1B1p4/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 2", "check, interpositions"},
    {"r1bqk2r/pppp1Bpp/2n2n2/2b1p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 0 4", "check, king must move"},
    {"6k1/5p2/6p1/8/7Q/8/5qPK/8 w - - 0 50", "queen ending, checks"},
    {"8/1P4k1/8/8/8/7K/5p2/8 w - - 0 1", "promotion race"},
    {"n1n5/1Pk5/8/8/8/8/5Kp1/5N1N w - - 0 1", "under-promotions"},
    {"1K1k4/1P6/8/8/8/8/r7/2R5 w - - 0 1", "rook ending, bridge"},
    {"4k3/8/8/3PK3/8/8/8/r6R b - - 0 1", "rook ending, defence"},
    {"8/5pk1/6p1/7p/r6P/6P1/5PK1/1R6 w - - 0 40", "rook ending, pawns"},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "rook and pawns, open kings"},
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "king and pawn"},
    {"8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1", "locked pawns, king march"},
    {"8/pp3k2/2p5/3p4/3P1P2/2P5/PP4K1/8 b - - 0 30", "pawn ending"},
    {"8/8/1p6/8/6P1/8/k7/6K1 w - - 0 1", "pawn race"},
    {"8/5k2/3n4/8/3N4/5K2/5P2/8 w - - 0 1", "knight ending"},
    {"8/8/4kp2/6p1/3B2P1/5K2/8/8 w - - 0 1", "bishop against pawns"},
    {"8/8/4k3/8/3r4/8/4K3/Q7 w - - 0 1", "queen against rook"},
    {"8/8/8/3k4/8/8/8/2Q1K3 w - - 0 1", "queen mates"},
    {"8/8/p1p5/1p5p/1P5p/8/PPP2K1p/4R1rk w - - 0 1", "stalemate tricks"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "castling either side"},
};

// The division gives the number of entries, 34 here, and works only in this file, where the
// array's bound is known: the header declares the array without a size, so other files have to
// take its length from this constant. The header's extern declaration also gives the constant
// external linkage, which a const at namespace scope would otherwise lack. bench_run sizes its
// array of waits with the count, loops up to it, and after sorting reads index 34 / 2 = 17 as the
// median, the upper of the two middle values, and index 33 as the longest. The list must therefore
// keep at least one entry.
const int bench_position_count = static_cast<int>(sizeof bench_positions / sizeof bench_positions[0]);
