#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the engine of the commit HEAD the way testing frameworks (OpenBench) do, and
# checks what they rely on:
#   - the commit as a zip archive (git archive), unpacked with Python's zipfile, which
#     keeps no file modes, so no script of the tree is executable;
#   - `make -j EXE=NAME CXX=g++` in its root, as a user who cannot install packages
#     (run as root, the script makes such a user, kelmframework, and builds as it);
#   - no test program built and GoogleTest never looked up;
#   - NAME moved to another folder, the source tree deleted, and `NAME bench` run in
#     two processes at once from there: both end with the same "Nodes: N".
# Prints how long each step took. Takes a few minutes; not part of `make test`.
# Usage: tools/framework_build.sh [NAME]   (default kelm-framework)
set -euo pipefail

name=${1:-kelm-framework}
repo=$(cd "$(dirname "$0")/.." && pwd)
builder_name=kelmframework
work=$(mktemp -d /tmp/kelm-framework.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

seconds_since() { echo $(($(date +%s) - $1)); }

# Runs a command line as the building user, with a plain environment.
if [ "$(id -u)" -eq 0 ]; then
  if ! id "$builder_name" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$builder_name"
  fi
  chown "$builder_name" "$work"
  as_builder() {
    runuser -u "$builder_name" -- env -i HOME="$work" PATH=/usr/local/bin:/usr/bin:/bin bash -c "$1"
  }
else
  as_builder() { env -i HOME="$work" PATH=/usr/local/bin:/usr/bin:/bin bash -c "$1"; }
fi
echo "Building as $(as_builder 'id -un') (uid $(as_builder 'id -u'))"

start=$(date +%s)
git -C "$repo" archive --format=zip -o "$work/commit.zip" HEAD
chmod 644 "$work/commit.zip"
as_builder "cd '$work' && python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' commit.zip src"
if as_builder "test -x '$work/src/tools/install_deps.sh'"; then
  echo "framework_build.sh: the unpacked tree kept its file modes" >&2
  exit 1
fi
echo "archive and unpack: $(seconds_since "$start") s"

start=$(date +%s)
as_builder "cd '$work/src' && make -j EXE='$name' CXX=g++" >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log" >&2
  echo "framework_build.sh: the build failed (log above)" >&2
  exit 1
}
echo "make -j EXE=$name CXX=g++: $(seconds_since "$start") s"

tests=$(find "$work/src/build" "$work/src/build-pgo" -maxdepth 1 -name '*_tests' | wc -l)
gtest=$(grep -c '^GTest' "$work/src/build/CMakeCache.txt" || true)
echo "test programs built: $tests; GoogleTest entries in the build's cache: $gtest"
[ "$tests" -eq 0 ] && [ "$gtest" -eq 0 ] || { echo "framework_build.sh: the engine build built or looked for tests" >&2; exit 1; }

mkdir "$work/engines"
chown --reference="$work/src" "$work/engines"
as_builder "mv '$work/src/$name' '$work/engines/' && rm -rf '$work/src'"

start=$(date +%s)
as_builder "cd '$work/engines' && { ./'$name' bench >one.txt 2>&1 & ./'$name' bench >two.txt 2>&1 & wait; }"
echo "two benches at once: $(seconds_since "$start") s"
for run in one two; do
  tail -2 "$work/engines/$run.txt" | sed "s/^/bench $run: /"
done
nodes_one=$(grep '^Nodes: ' "$work/engines/one.txt" | tail -1)
nodes_two=$(grep '^Nodes: ' "$work/engines/two.txt" | tail -1)
if [ -z "$nodes_one" ] || [ "$nodes_one" != "$nodes_two" ]; then
  echo "framework_build.sh: the two benches disagree ('$nodes_one', '$nodes_two')" >&2
  exit 1
fi
echo "same node count in both: ${nodes_one#Nodes: } (tests/data/bench_signature: $(cat "$repo/tests/data/bench_signature"))"
