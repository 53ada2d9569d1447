#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures one CMake build tree with the compilers CXX and CC (default g++ and cc).
# Usage: tools/configure_tree.sh DIR [CMAKE_ARGS...]
# CMake keeps the compiler a tree was first configured with, and when told another one
# it empties the cache and forgets every other setting given with it. So a tree made
# with another compiler is configured afresh here: its cache and objects are removed.
set -euo pipefail

dir=${1:?usage: configure_tree.sh DIR [CMAKE_ARGS...]}
shift

resolve() {
  local path
  path=$(command -v "$1") || { echo "configure_tree.sh: no compiler '$1'" >&2; exit 1; }
  echo "$path"
}
cxx=$(resolve "${CXX:-g++}")
cc=$(resolve "${CC:-cc}")

cache=$dir/CMakeCache.txt
if [ -f "$cache" ]; then
  old_cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
  old_cc=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$cache")
  if [ "$old_cxx" != "$cxx" ] || [ "$old_cc" != "$cc" ]; then
    echo "$dir was configured with ${old_cxx:-?} and ${old_cc:-?}: configuring it afresh for $cxx and $cc"
    rm -rf "$cache" "$dir/CMakeFiles"
  fi
fi
exec cmake -S "$(dirname "$0")/.." -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "$@"
