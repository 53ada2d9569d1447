#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Calibrates Kelm's strength levels: for each rating, a match of kelm with
# UCI_LimitStrength on and UCI_Elo set against Stockfish set to the same UCI_Elo
# (one thread), and a last line per rating with the score and its Elo difference.
# A rating of "full" plays Kelm at full strength (the limit off). With -S LOG, only
# summarises an existing match log (for example of a match still running).
# Usage: tools/strength/calibrate.sh [-g GAMES] [-c CONCURRENCY] [-t TC] [-s SEED]
#          [-o OPPONENT_ELO] [-k KELM] [-p PEER] [-d OUTPUT_DIR] RATING...
#        tools/strength/calibrate.sh -S LOG
#   e.g. tools/strength/calibrate.sh -g 60 -c 5 -t 60+0.6 1400 1700 2000 2200
#        tools/strength/calibrate.sh -g 20 -o 2850 full
# The opponent is rated as Kelm's level unless -o gives its rating. Stockfish's
# scale is calibrated at 60 s + 0.6 s; faster time controls only guide the tuning.
set -euo pipefail

games=20
concurrency=4
tc=60+0.6
seed=1
opponent=""
here=$(cd "$(dirname "$0")/../.." && pwd)
kelm=$here/build/kelm
peer=/usr/games/stockfish
out=.
summary_only=""
while getopts "g:c:t:s:o:k:p:d:S:" opt; do
  case $opt in
    g) games=$OPTARG ;;
    c) concurrency=$OPTARG ;;
    t) tc=$OPTARG ;;
    s) seed=$OPTARG ;;
    o) opponent=$OPTARG ;;
    k) kelm=$OPTARG ;;
    p) peer=$OPTARG ;;
    d) out=$OPTARG ;;
    S) summary_only=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] && [ -z "$summary_only" ]; then
  echo "usage: calibrate.sh [-g GAMES] [-c CONCURRENCY] [-t TC] [-s SEED] [-o OPPONENT_ELO] [-k KELM] [-p PEER] [-d DIR] RATING... | -S LOG" >&2
  exit 2
fi
match=$(dirname "$kelm")/kelm_match
book_dir=$(dirname "$kelm")
mkdir -p "$out"

# Kelm's score over the finished games of a match log (a match stopped early counts
# the games it finished), and the Elo difference with its 95 % margin from the
# spread of the game results.
summarise() {
  awk -v label="$1" '
    /^game [0-9]+\/[0-9]+: / {
      result = $6; sub(/,$/, "", result)
      if (result == "1/2-1/2") ++d
      else if ((result == "1-0") == ($3 == "kelm")) ++w
      else ++l
    }
    /^MATCH / { status = $NF; sub(/^status=/, "", status) }
    END {
      n = w + d + l
      if (n == 0) { printf "%s: no games\n", label; exit }
      s = (w + 0.5 * d) / n
      var = (w * (1 - s) ^ 2 + d * (0.5 - s) ^ 2 + l * (0 - s) ^ 2) / n
      se = sqrt(var / n)
      lo = s - 1.96 * se; hi = s + 1.96 * se
      lo = lo < 0.001 ? 0.001 : lo > 0.999 ? 0.999 : lo
      hi = hi < 0.001 ? 0.001 : hi > 0.999 ? 0.999 : hi
      sc = s; if (sc < 0.001) sc = 0.001; if (sc > 0.999) sc = 0.999
      elo = -400 * log(1 / sc - 1) / log(10)
      margin = (-400 * log(1 / hi - 1) / log(10) - -400 * log(1 / lo - 1) / log(10)) / 2
      printf "%s: games %d +%d =%d -%d score %.1f %% elo %+.0f +- %.0f status %s\n",
             label, n, w, d, l, 100 * s, elo, margin, status == "" ? "unfinished" : status
    }'
}

if [ -n "$summary_only" ]; then
  summarise "$summary_only" < "$summary_only"
  exit 0
fi
for rating in "$@"; do
  if [ "$rating" = full ]; then
    kelm_options=()
    peer_elo=${opponent:-2300}
  else
    kelm_options=(option.UCI_LimitStrength=true "option.UCI_Elo=$rating")
    peer_elo=${opponent:-$rating}
  fi
  log=$out/calibrate_${rating}_vs_${peer_elo}_${tc}.log
  "$match" --engine "$kelm" name=kelm "${kelm_options[@]}" \
    --engine "$peer" name=stockfish option.Threads=1 option.UCI_LimitStrength=true "option.UCI_Elo=$peer_elo" \
    --book-dir "$book_dir" --games "$games" --concurrency "$concurrency" --tc "$tc" --shuffle "$seed" \
    --pgn "$out/calibrate_${rating}_vs_${peer_elo}_${tc}.pgn" > "$log" 2>&1 || true
  summarise "kelm $rating vs stockfish $peer_elo tc $tc" < "$log"
done
