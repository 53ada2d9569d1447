#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Training run of the instrumented build: the bench, then short UCI sessions with
# kelm and kelm_dual the way a GUI drives them (clock games from the opening, a
# middlegame, an ending, a fixed time, an infinite search ended by "stop").
# Usage: tools/bench/pgo_train.sh BUILD_DIR PROFILE_DIR (the KELM_PROFILE_DIR the
# instrumented build was configured with: its programs write their counts there)
# Writes PROFILE_DIR/trained.stamp when the profile is complete; skips the run when
# the stamp is newer than every instrumented program.
set -euo pipefail

build=${1:?usage: pgo_train.sh BUILD_DIR PROFILE_DIR}
profile=${2:?usage: pgo_train.sh BUILD_DIR PROFILE_DIR}
stamp=$profile/trained.stamp
programs=("$build/kelm" "$build/kelm_dual" "$build/kelm_bench")

fresh=1
for p in "${programs[@]}"; do
  [ -x "$p" ] || { echo "pgo_train.sh: $p is missing" >&2; exit 1; }
  [ -f "$stamp" ] && [ "$stamp" -nt "$p" ] || fresh=0
done
if [ "$fresh" = 1 ]; then
  echo "Training profile is up to date"
  exit 0
fi

# Counts from an older build would be merged into the new ones: start afresh.
rm -rf "$profile"
mkdir -p "$profile"

echo "Training: bench"
"$build/kelm_bench" bench >/dev/null

# One UCI session: sends each "go" and waits for its "bestmove" before going on.
uci_session() {
  local engine=$1
  coproc ENGINE { "$engine"; }
  local to=${ENGINE[1]} from=${ENGINE[0]} line
  wait_for() {
    while IFS= read -r -t 60 line <&"$from"; do
      [[ $line == "$1"* ]] && return 0
    done
    echo "pgo_train.sh: no '$1' from $engine" >&2
    return 1
  }
  echo "uci" >&"$to"; wait_for uciok
  echo "setoption name Hash value 16" >&"$to"
  # The engine finds the book and the bitbases beside itself: train the search alone.
  echo "setoption name OwnBook value false" >&"$to"
  echo "setoption name Bitbases Path value none/" >&"$to"
  echo "isready" >&"$to"; wait_for readyok
  echo "ucinewgame" >&"$to"
  local moves=""
  local game_moves=(e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7)
  for m in "${game_moves[@]}"; do
    moves="$moves $m"
    echo "position startpos moves$moves" >&"$to"
    echo "go wtime 4000 btime 4000 winc 50 binc 50" >&"$to"; wait_for bestmove
  done
  echo "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8" >&"$to"
  echo "go movetime 1500" >&"$to"; wait_for bestmove
  echo "position fen 8/5pk1/6p1/3R4/6P1/5K1P/r7/8 w - - 0 40" >&"$to"
  echo "go movetime 1000" >&"$to"; wait_for bestmove
  echo "position fen 8/8/8/4k3/8/8/3PK3/8 w - - 0 1" >&"$to"
  echo "go depth 14" >&"$to"; wait_for bestmove
  echo "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5" >&"$to"
  echo "go infinite" >&"$to"; sleep 1; echo "stop" >&"$to"; wait_for bestmove
  echo "quit" >&"$to"
  wait "$ENGINE_PID" || true
}

for engine in kelm kelm_dual; do
  echo "Training: UCI session with $engine"
  uci_session "$build/$engine"
  # The programs end through _Exit: their counts exist only if that path flushed them.
  if ! compgen -G "$profile/*$engine.dir*$engine.cpp.gcda" >/dev/null; then
    echo "pgo_train.sh: $engine wrote no profile at quit" >&2
    exit 1
  fi
done
touch "$stamp"
