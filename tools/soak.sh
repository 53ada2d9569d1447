#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Long runs of kelm_match to shake out faults a GUI would meet: self-play of kelm
# and kelm_dual against kelm, at several time controls, with lines a GUI may send at
# odd times mixed in between moves ("isready", "stop", "ponderhit", "ucinewgame",
# "setoption", "go ponder" then "ponderhit", "go infinite" then "stop").
# Reports illegal moves, crashes, hangs, time losses and missing or doubled
# bestmoves over all runs; exits 1 when there was any, 2 on a bad command line.
#
#   tools/soak.sh [--build DIR] [--games N] [--concurrency N] [--tc LIST]
#                 [--pairs LIST] [--odd-lines P] [--book-dir DIR] [--out DIR]
#                 [-- MORE kelm_match ARGUMENTS]
#
#   --build DIR        where kelm, kelm_dual and kelm_match are (default build)
#   --games N          games of each pairing at each time control (default 100)
#   --concurrency N    games at the same time (default 6)
#   --tc LIST          comma-separated time controls (default 1+0.01,2+0.05,10+0.1)
#   --pairs LIST       comma-separated: selfplay (kelm against kelm), dual (kelm_dual
#                      against kelm), threads (kelm against kelm, each starting at a
#                      random "Threads" from 1 to 8 that odd lines change between
#                      moves), features (kelm against kelm, each engine with its own
#                      random mix of "Threads" 1/2/4/8, "MultiPV" 1/3, a strength level,
#                      "UCI_ShowWDL", "UCI_AnalyseMode", "SyzygyPath" and Chess960 for the
#                      whole run; the mix of every run is printed, and tallied at the end)
#                      (default selfplay,dual)
#   --runs N           runs of each pairing at each time control (default 1); a features
#                      run draws a new mix each time
#   --odd-lines P      chance per move of an odd exchange (default 0.2; 0 for none)
#   --book-dir DIR     the engines' working directory, where their book is (default none)
#   --out DIR          keeps every run's output and PGN there (default a temporary
#                      directory, removed at the end)
# Anything after "--" goes to every kelm_match run as it is, for example
# "--odd-out-of-range" or "--odd-setoption Hash=128" or "--max-moves 80".
set -u

build=build
games=100
concurrency=6
tcs=1+0.01,2+0.05,10+0.1
pairs=selfplay,dual
runs=1
odd=0.2
book_dir=
out=
extra=()

usage() { sed -n '2,/^set -u/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?}; shift 2 ;;
    --games) games=${2:?}; shift 2 ;;
    --concurrency) concurrency=${2:?}; shift 2 ;;
    --tc) tcs=${2:?}; shift 2 ;;
    --pairs) pairs=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --odd-lines) odd=${2:?}; shift 2 ;;
    --book-dir) book_dir=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) usage ;;
    *) echo "soak.sh: unknown argument $1" >&2; usage ;;
  esac
done

for program in kelm kelm_dual kelm_match; do
  if [ ! -x "$build/$program" ]; then
    echo "soak.sh: $build/$program not found (build first, or give --build)" >&2
    exit 2
  fi
done

keep_out=1
if [ -z "$out" ]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/kelm-soak.XXXXXX") || exit 2
  keep_out=0
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out" || exit 2

fields="games illegal malformed crashes hangs time_losses"
declare -A total
for f in $fields; do total[$f]=0; done
declare -A mix_games  # games played with each feature value of the features runs
odd_total=0
failed_runs=0
started=$(date +%s)

# One engine of a features run: its random options, and the words that name them.
pick() { local choices=("$@"); echo "${choices[RANDOM % ${#choices[@]}]}"; }
feature_engine() {
  local threads multipv strength wdl analyse syzygy
  threads=$(pick 1 1 2 2 4 8)
  multipv=$(pick 1 1 3)
  strength=$(pick off off on)
  wdl=$(pick false true)
  analyse=$(pick false false true)
  syzygy=$(pick unset set)
  engine_args=(--engine "$build/kelm" option.Threads="$threads" option.MultiPV="$multipv"
               option.UCI_ShowWDL="$wdl" option.UCI_AnalyseMode="$analyse" "option.Move Overhead=50")
  if [ "$strength" = on ]; then
    engine_args+=(option.UCI_LimitStrength=true option.UCI_Elo=$(pick 1000 1400 1700 2000 2200))
  fi
  [ "$syzygy" = set ] && engine_args+=(option.SyzygyPath="$syzygy_dir")
  engine_words=("Threads=$threads" "MultiPV=$multipv" "LimitStrength=$strength" "ShowWDL=$wdl"
                "AnalyseMode=$analyse" "SyzygyPath=$syzygy")
}
syzygy_dir=$(cd "$(dirname "$0")/.." && pwd)/tables/syzygy

IFS=, read -r -a tc_list <<< "$tcs"
IFS=, read -r -a pair_list <<< "$pairs"
for tc in "${tc_list[@]}"; do
  for pair in "${pair_list[@]}"; do
   for ((run = 1; run <= runs; run++)); do
    mix=()
    case "$pair" in
      selfplay) engines=(--engine "$build/kelm") ;;
      dual) engines=(--engine "$build/kelm_dual" --engine "$build/kelm") ;;
      threads)
        engines=(--engine "$build/kelm" option.Threads=$((RANDOM % 8 + 1))
                 --engine "$build/kelm" option.Threads=$((RANDOM % 8 + 1)))
        for count in 1 2 3 4 5 6 7 8; do engines+=(--odd-setoption "Threads=$count"); done ;;
      features)
        feature_engine; engines=("${engine_args[@]}"); mix=("${engine_words[@]}")
        feature_engine; engines+=("${engine_args[@]}"); mix+=("${engine_words[@]}")
        if [ $((RANDOM % 3)) -eq 0 ]; then
          engines+=(--chess960 --openings chess960 --shuffle "$RANDOM"); mix+=(Chess960=on)
        else
          engines+=(--shuffle "$RANDOM"); mix+=(Chess960=off)
        fi ;;
      *) echo "soak.sh: unknown pairing $pair (selfplay, dual or threads)" >&2; exit 2 ;;
    esac
    name="$pair-$tc"
    [ "$runs" -gt 1 ] && name="$name-$run"
    args=("${engines[@]}" --games "$games" --concurrency "$concurrency" --tc "$tc" --odd-lines "$odd"
          --pgn "$out/$name.pgn")
    [ -n "$book_dir" ] && args+=(--book-dir "$book_dir")
    args+=("${extra[@]}")
    echo "soak: $name: $build/kelm_match ${args[*]}"
    "$build/kelm_match" "${args[@]}" > "$out/$name.txt" 2> "$out/$name.err"
    status=$?
    summary=$(grep '^MATCH ' "$out/$name.txt" | tail -1)
    if [ -z "$summary" ]; then
      echo "soak: $name: no MATCH line (exit status $status)"
      tail -5 "$out/$name.err"
      failed_runs=$((failed_runs + 1))
      continue
    fi
    echo "soak: $name: $summary"
    if [ ${#mix[@]} -gt 0 ]; then
      echo "soak: $name: mix ${mix[*]}"
      played=$(sed -n 's/.* games=\([0-9]*\).*/\1/p' <<< " ${summary#MATCH }")
      # Each value counts the games that had it in at least one engine.
      for word in $(printf '%s\n' "${mix[@]}" | sort -u); do
        mix_games[$word]=$(( ${mix_games[$word]:-0} + ${played:-0} ))
      done
    fi
    # The games that ended by a fault, with what the engine did.
    grep -E 'illegal move|malformed|crash|hang|time forfeit' "$out/$name.txt" | grep -v '^ ' | grep -v '^MATCH' | head -20
    for f in $fields; do
      value=$(sed -n "s/.* $f=\([0-9]*\).*/\1/p" <<< " ${summary#MATCH }")
      total[$f]=$((total[$f] + ${value:-0}))
    done
    odd_here=$(sed -n 's/^kelm_match: \([0-9]*\) odd exchanges checked$/\1/p' "$out/$name.err")
    odd_total=$((odd_total + ${odd_here:-0}))
    [ "$status" -eq 0 ] || failed_runs=$((failed_runs + 1))
   done
  done
done

if [ ${#mix_games[@]} -gt 0 ]; then
  echo "soak: games with each feature value (in at least one engine):"
  for word in $(printf '%s\n' "${!mix_games[@]}" | sort); do echo "  $word ${mix_games[$word]}"; done
fi

faults=$((total[illegal] + total[malformed] + total[crashes] + total[hangs] + total[time_losses]))
echo "SOAK games=${total[games]} illegal=${total[illegal]} malformed=${total[malformed]}" \
     "crashes=${total[crashes]} hangs=${total[hangs]} time_losses=${total[time_losses]}" \
     "odd_exchanges=$odd_total failed_runs=$failed_runs seconds=$(( $(date +%s) - started ))" \
     "status=$([ $faults -eq 0 ] && [ $failed_runs -eq 0 ] && echo ok || echo faults)"
[ "$keep_out" -eq 1 ] && echo "soak: output in $out"
[ $faults -eq 0 ] && [ $failed_runs -eq 0 ]
