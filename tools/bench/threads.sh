#!/usr/bin/env bash
# What more search threads buy, side by side in one run: "kelm_bench bench DEPTH T"
# for every thread count T in turn (1, 2, 4, 8, 1, 2, ...), then for each count the
# median speed over all threads (nodes per second) and its ratio to one thread, the
# median time of the main thread to the fixed depth summed over the bench positions
# and its ratio, and the geometric mean over the positions of the per-position
# speed-up to the depth (which no single position that happens to explode can
# dominate). The one-thread signature is printed with it. Then, with kelm from the
# same directory at the largest count: the processor time an idle engine uses over
# ten seconds, and the time from "stop" to "bestmove" of infinite searches.
# BUILD is a build directory or a kelm_bench program (default build).
# Usage: tools/bench/threads.sh [-n RUNS] [-d DEPTH] [-t "1 2 4 8"] [BUILD]
# Exit status: 0, or 2 on bad use or a failed run.
set -euo pipefail

runs=3
depth=10
counts="1 2 4 8"
while getopts "n:d:t:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) depth=$OPTARG ;;
    t) counts=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -gt 1 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || ! [[ $depth =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: threads.sh [-n RUNS] [-d DEPTH] [-t \"1 2 4 8\"] [BUILD]" >&2
  exit 2
fi
build=${1:-build}
if [ -d "$build" ]; then program=$build/kelm_bench; else program=$build; fi
engine=$(cd "$(dirname "$program")" && pwd)/kelm
[ -x "$program" ] || { echo "threads.sh: $program is not a program" >&2; exit 2; }
read -r -a count_list <<<"$counts"
[ "${count_list[0]}" = 1 ] || { echo "threads.sh: the thread counts must start with 1" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "kelm_bench bench $depth T, $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  for t in "${count_list[@]}"; do
    out=$work/run$run.t$t
    "$program" bench "$depth" "$t" >"$out" || { echo "threads.sh: bench with $t threads failed" >&2; exit 2; }
    printf 'run %d  threads %2d  nodes %11s  nps %10s  seconds %8s  stop wait ms %s\n' "$run" "$t" \
      "$(awk '$1 == "nodes" { print $2 }' "$out")" "$(awk '$1 == "nps" { print $2 }' "$out")" \
      "$(awk '$1 == "seconds" { print $2 }' "$out")" "$(awk '$1 == "wait" { print $(NF - 2), $(NF - 1), $NF }' "$out")"
  done
done

# Per-position milliseconds of one output file, one per line in bench order.
position_ms() { awk '$1 ~ /^[0-9]+$/ { for (i = 1; i < NF; ++i) if ($i == "ms") { print $(i + 1); break } }' "$1"; }

echo
printf '%7s  %12s  %7s  %12s  %7s  %14s\n' threads "median nps" "x nps" "time to d$depth" "x time" "geo-mean x time"
base_nps=""
base_seconds=""
for t in "${count_list[@]}"; do
  nps=$(for ((run = 1; run <= runs; ++run)); do awk '$1 == "nps" { print $2 }' "$work/run$run.t$t"; done | median)
  seconds=$(for ((run = 1; run <= runs; ++run)); do awk '$1 == "seconds" { print $2 }' "$work/run$run.t$t"; done | median)
  # The per-position median time over the runs, then the geometric mean of the speed-ups.
  for ((run = 1; run <= runs; ++run)); do position_ms "$work/run$run.t$t" >"$work/ms$run.t$t"; done
  paste "$work"/ms*.t"$t" | awk '{
      n = split($0, v, "\t")
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
      print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }' >"$work/median.t$t"
  if [ -z "$base_nps" ]; then
    base_nps=$nps
    base_seconds=$seconds
    geo=1
  else
    # Positions under 5 ms at one thread say more about the clock than the search.
    geo=$(paste "$work/median.t1" "$work/median.t$t" |
      awk '$1 >= 5 && $2 > 0 { s += log($1 / $2); ++n } END { printf "%.2f", n ? exp(s / n) : 0 }')
  fi
  awk -v t="$t" -v n="$nps" -v s="$seconds" -v bn="$base_nps" -v bs="$base_seconds" -v g="$geo" \
    'BEGIN { printf "%7d  %12.0f  %7.2f  %11.2fs  %7.2f  %14s\n", t, n, n / bn, s, bs / s, g }'
done
echo "signature at one thread: nodes $(awk '$1 == "nodes" { print $2 }' "$work/run1.t1") (depth $depth)"

# The engine at the largest count, idle after one search, then stopped from infinite
# searches. Times come from the shell's clock, so they include the pipes.
most=${count_list[-1]}
[ -x "$engine" ] || { echo "threads.sh: $engine not found: no idle and stop figures" >&2; exit 0; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
coproc KELM { cd "$work" && exec "$engine"; }
to_engine() { echo "$1" >&"${KELM[1]}"; }
wait_for() { local line; while read -r line <&"${KELM[0]}"; do [[ $line == "$1"* ]] && return 0; done; return 1; }
to_engine "setoption name Threads value $most"
to_engine "setoption name OwnBook value false"
to_engine "isready"
wait_for readyok
to_engine "position startpos moves e2e4 e7e5 g1f3 b8c6"
to_engine "go depth 10"
wait_for bestmove
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$KELM_PID/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "idle with %s threads: %d ticks in 10 s = %.2f %% of one core\n", "'"$most"'", t, 100 * t / hz / 10 }'
latencies=()
for ((i = 0; i < 10; ++i)); do
  to_engine "position startpos moves d2d4 d7d5 c2c4 e7e6"
  to_engine "go infinite"
  sleep 0.$((3 + i % 5))
  start=$(now_ms)
  to_engine "stop"
  wait_for bestmove
  latencies+=($(($(now_ms) - start)))
done
to_engine "quit"
wait "$KELM_PID" 2>/dev/null || true
printf 'stop to bestmove with %s threads, ms: %s; median %s\n' "$most" "${latencies[*]}" \
  "$(printf '%s\n' "${latencies[@]}" | median)"
