#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What more search threads buy, side by side in one run: "kelm_bench bench DEPTH T
# LINES" for every thread count T in turn (1, 2, 4, 8, 1, 2, ...), then for each
# count the median speed of all threads together (nodes per second over the whole
# bench) and the median time to the fixed depth (until one thread has finished it)
# summed over the bench positions, each with its ratio to one thread, and the same
# two ratios as geometric means over the positions (which no single position whose
# search happens to explode can dominate). The one-thread signature is printed with
# it. LINES is the number of principal variations ("MultiPV", default 1); with
# several, a thread has finished the depth when it has finished every line at it.
# Then, with kelm from the same directory at the largest count: the processor time
# an idle engine uses over ten seconds, and the time from "stop" to "bestmove" of
# infinite searches.
# BUILD is a build directory or a kelm_bench program (default build).
# Usage: tools/bench/threads.sh [-n RUNS] [-d DEPTH] [-t "1 2 4 8"] [-m LINES] [BUILD]
# Exit status: 0, or 2 on bad use or a failed run.
set -euo pipefail

runs=3
depth=10
counts="1 2 4 8"
lines=1
while getopts "n:d:t:m:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) depth=$OPTARG ;;
    t) counts=$OPTARG ;;
    m) lines=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -gt 1 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]] || ! [[ $depth =~ ^[1-9][0-9]*$ ]] ||
  ! [[ $lines =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: threads.sh [-n RUNS] [-d DEPTH] [-t \"1 2 4 8\"] [-m LINES] [BUILD]" >&2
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

echo "kelm_bench bench $depth T $lines, $runs runs, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((run = 1; run <= runs; ++run)); do
  for t in "${count_list[@]}"; do
    out=$work/run$run.t$t
    "$program" bench "$depth" "$t" "$lines" >"$out" || { echo "threads.sh: bench with $t threads failed" >&2; exit 2; }
    printf 'run %d  threads %2d  nodes %11s  nps %10s  seconds %8s  stop wait ms %s\n' "$run" "$t" \
      "$(awk '$1 == "nodes" { print $2 }' "$out")" "$(awk '$1 == "nps" { print $2 }' "$out")" \
      "$(awk '$1 == "seconds" { print $2 }' "$out")" "$(awk '$1 == "wait" { print $(NF - 2), $(NF - 1), $NF }' "$out")"
  done
done

# Per-position "milliseconds nodes" of one output file, one line each in bench order.
position_figures() {
  awk '$1 ~ /^[0-9]+$/ { for (i = 1; i < NF; ++i) if ($i == "ms") { print $(i + 1), $(i - 1); break } }' "$1"
}

# The median of each line's numbers (tab-separated).
row_medians() {
  awk '{
      n = split($0, v, "\t")
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
      print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }'
}

echo
printf '%7s  %12s  %7s  %13s  %7s  %15s  %16s\n' threads "median nps" "x nps" "time to d$depth" "x time" \
  "geo-mean x nps" "geo-mean x time"
base_nps=""
base_seconds=""
for t in "${count_list[@]}"; do
  nps=$(for ((run = 1; run <= runs; ++run)); do awk '$1 == "nps" { print $2 }' "$work/run$run.t$t"; done | median)
  seconds=$(for ((run = 1; run <= runs; ++run)); do awk '$1 == "seconds" { print $2 }' "$work/run$run.t$t"; done | median)
  # Each position's median time and node count over the runs.
  for ((run = 1; run <= runs; ++run)); do
    position_figures "$work/run$run.t$t" | awk '{ print $1 > "'"$work/ms$run.t$t"'"; print $2 > "'"$work/nodes$run.t$t"'" }'
  done
  paste "$work"/ms*.t"$t" | row_medians >"$work/ms.t$t"
  paste "$work"/nodes*.t"$t" | row_medians >"$work/nodes.t$t"
  if [ -z "$base_nps" ]; then
    base_nps=$nps
    base_seconds=$seconds
  fi
  # Geometric means over the positions, leaving out those under 5 ms at one thread,
  # which say more about the clock than about the search.
  geo_nps=$(paste "$work/ms.t1" "$work/nodes.t1" "$work/ms.t$t" "$work/nodes.t$t" | awk '$1 >= 5 && $2 > 0 && $3 > 0 && $4 > 0 {
      s += log(($4 / $3) / ($2 / $1)); ++n } END { printf "%.2f", n ? exp(s / n) : 0 }')
  geo_time=$(paste "$work/ms.t1" "$work/ms.t$t" | awk '$1 >= 5 && $2 > 0 { s += log($1 / $2); ++n }
      END { printf "%.2f", n ? exp(s / n) : 0 }')
  awk -v t="$t" -v n="$nps" -v s="$seconds" -v bn="$base_nps" -v bs="$base_seconds" -v gn="$geo_nps" -v gt="$geo_time" \
    'BEGIN { printf "%7d  %12.0f  %7.2f  %12.2fs  %7.2f  %15s  %16s\n", t, n, n / bn, s, bs / s, gn, gt }'
done
echo "signature at one thread: nodes $(awk '$1 == "nodes" { print $2 }' "$work/run1.t1") (depth $depth)"

# The engine at the largest count, idle after one search, then stopped from infinite
# searches. Times come from the shell's clock, so they include the pipes.
most=${count_list[-1]}
[ -x "$engine" ] || { echo "threads.sh: $engine not found: no idle and stop figures" >&2; exit 0; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
coproc KELM { cd "$work" && exec "$engine"; }
engine_pid=$KELM_PID
to_engine() { echo "$1" >&"${KELM[1]}"; }
wait_for() { local line; while read -r line <&"${KELM[0]}"; do [[ $line == "$1"* ]] && return 0; done; return 1; }
to_engine "setoption name Threads value $most"
to_engine "setoption name OwnBook value false"
to_engine "setoption name MultiPV value $lines"
to_engine "isready"
wait_for readyok
to_engine "position startpos moves e2e4 e7e5 g1f3 b8c6"
to_engine "go depth 10"
wait_for bestmove
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$engine_pid/stat"; }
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
wait "$engine_pid" 2>/dev/null || true
printf 'stop to bestmove with %s threads, ms: %s; median %s\n' "$most" "${latencies[*]}" \
  "$(printf '%s\n' "${latencies[@]}" | median)"
