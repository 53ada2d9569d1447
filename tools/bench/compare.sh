#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Side-by-side bench of two builds: runs "kelm_bench bench" of OLD and NEW in turn
# (old, new, old, new, ...), prints each run, both medians and the ratio NEW/OLD,
# and checks that both builds search the same tree (the same "nodes" signature).
# OLD and NEW are build directories or kelm_bench programs.
# Usage: tools/bench/compare.sh [-n RUNS] [-d DEPTH] OLD NEW
# Exit status: 0 same signature, 1 the signatures differ, 2 bad use or a failed run.
set -euo pipefail

runs=5
depth=""
while getopts "n:d:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) depth=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ] || ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: compare.sh [-n RUNS] [-d DEPTH] OLD NEW (build directories or kelm_bench programs)" >&2
  exit 2
fi

program_of() {
  if [ -d "$1" ]; then echo "$1/kelm_bench"; else echo "$1"; fi
}
old=$(program_of "$1")
new=$(program_of "$2")
for p in "$old" "$new"; do
  [ -x "$p" ] || { echo "compare.sh: $p is not a program" >&2; exit 2; }
done

# Prints "NODES NPS" of one bench run.
bench_once() {
  local out
  out=$("$1" bench $depth) || { echo "compare.sh: $1 bench failed" >&2; return 2; }
  local nodes nps
  nodes=$(awk '$1 == "nodes" { print $2 }' <<<"$out")
  nps=$(awk '$1 == "nps" { print $2 }' <<<"$out")
  [ -n "$nodes" ] && [ -n "$nps" ] || { echo "compare.sh: no nodes/nps lines from $1" >&2; return 2; }
  echo "$nodes $nps"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.0f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

old_nps=()
new_nps=()
old_nodes=""
new_nodes=""
for ((i = 1; i <= runs; ++i)); do
  read -r old_nodes nps < <(bench_once "$old") || exit 2
  old_nps+=("$nps")
  read -r new_nodes nps < <(bench_once "$new") || exit 2
  new_nps+=("$nps")
  printf 'run %2d  old nps %9s  new nps %9s\n' "$i" "${old_nps[-1]}" "${new_nps[-1]}"
done

old_median=$(printf '%s\n' "${old_nps[@]}" | median)
new_median=$(printf '%s\n' "${new_nps[@]}" | median)
echo "old  $old  nodes $old_nodes  median nps $old_median"
echo "new  $new  nodes $new_nodes  median nps $new_median"
awk -v a="$old_median" -v b="$new_median" 'BEGIN { printf "ratio new/old %.3f\n", b / a }'
if [ "$old_nodes" != "$new_nodes" ]; then
  echo "signatures differ: old nodes $old_nodes, new nodes $new_nodes"
  exit 1
fi
echo "same signature: nodes $new_nodes"
