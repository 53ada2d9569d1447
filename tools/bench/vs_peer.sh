#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed against a peer engine: the first 12 bench positions, "go movetime" each, sent
# over UCI to kelm and to the peer in turn (position by position, so both see the
# same machine load), several runs. Takes each engine's speed from the last report
# that gives its time and node count (nodes per second), and prints both medians and the ratio kelm/peer. The peer searches with one thread.
# Usage: tools/bench/vs_peer.sh [-n RUNS] [-t MILLISECONDS] KELM PEER
#   e.g. tools/bench/vs_peer.sh build/kelm /usr/games/glaurung
set -euo pipefail

runs=3
movetime=2000
while getopts "n:t:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    t) movetime=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
  echo "usage: vs_peer.sh [-n RUNS] [-t MILLISECONDS] KELM PEER" >&2
  exit 2
fi
kelm=$1
peer=$2

here=$(cd "$(dirname "$0")" && pwd)
mapfile -t fens < <(grep -o '{"[^"]*"' "$here/../../src/shell/bench_positions.cpp" | sed 's/^{"//; s/"$//' | head -12)
[ ${#fens[@]} -eq 12 ] || { echo "vs_peer.sh: cannot read the bench positions" >&2; exit 2; }

# Prints the speed of one engine on one position, in nodes per second.
nps_of() {
  local engine=$1 fen=$2 line nps=""
  coproc ENGINE { "$engine" 2>/dev/null; }
  local to=${ENGINE[1]} from=${ENGINE[0]}
  echo "uci" >&"$to"
  while IFS= read -r -t 30 line <&"$from"; do [[ $line == uciok* ]] && break; done
  echo "setoption name Threads value 1" >&"$to"
  echo "isready" >&"$to"
  while IFS= read -r -t 30 line <&"$from"; do [[ $line == readyok* ]] && break; done
  echo "position fen $fen" >&"$to"
  echo "go movetime $movetime" >&"$to"
  while IFS= read -r -t $((movetime / 1000 + 30)) line <&"$from"; do
    # The last line that gives both the time and the node count.
    if [[ $line =~ [[:space:]]time[[:space:]]+([0-9]+) ]]; then
      local time=${BASH_REMATCH[1]}
      if [[ $line =~ [[:space:]]nodes[[:space:]]+([0-9]+) ]] && [ "$time" -gt 0 ]; then
        nps=$((BASH_REMATCH[1] * 1000 / time))
      fi
    fi
    [[ $line == bestmove* ]] && break
  done
  echo "quit" >&"$to"
  wait "$ENGINE_PID" 2>/dev/null || true
  [ -n "$nps" ] || { echo "vs_peer.sh: no nps from $engine" >&2; return 1; }
  echo "$nps"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.0f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

kelm_all=()
peer_all=()
for ((r = 1; r <= runs; ++r)); do
  kelm_run=()
  peer_run=()
  for fen in "${fens[@]}"; do
    kelm_run+=("$(nps_of "$kelm" "$fen")")
    peer_run+=("$(nps_of "$peer" "$fen")")
  done
  k=$(printf '%s\n' "${kelm_run[@]}" | median)
  p=$(printf '%s\n' "${peer_run[@]}" | median)
  awk -v r="$r" -v k="$k" -v p="$p" 'BEGIN { printf "run %d  kelm median nps %d  peer median nps %d  ratio %.3f\n", r, k, p, k / p }'
  kelm_all+=("${kelm_run[@]}")
  peer_all+=("${peer_run[@]}")
done
k=$(printf '%s\n' "${kelm_all[@]}" | median)
p=$(printf '%s\n' "${peer_all[@]}" | median)
awk -v k="$k" -v p="$p" -v n="${#kelm_all[@]}" \
  'BEGIN { printf "all %d figures each  kelm median nps %d  peer median nps %d  ratio kelm/peer %.3f\n", n, k, p, k / p }'
