#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure what one kind of build needs is there. Usage:
#   tools/install_deps.sh [--list] engine|full|tests
#     engine  the compilers (CXX, CC; default g++ and cc), make and cmake: all the
#             engine alone needs (`make EXE=NAME`, as testing frameworks build)
#     full    engine, plus the bitbase library's Debian packages (`make`, `make run`,
#             `make dev`): without them the engine is built without its bitbase library
#     tests   full, plus GoogleTest (`make test`); here the bitbase packages are required
# As root it installs what is missing (apt-get update once, then install); otherwise it
# names what is missing and fails, except for the bitbase packages of "full", which it
# only names. --list prints the Debian packages of the kind and changes nothing.
set -euo pipefail

list=0
if [ "${1:-}" = "--list" ]; then
  list=1
  shift
fi
kind=${1:-}
case $kind in
  engine | full | tests) ;;
  *)
    echo "usage: install_deps.sh [--list] engine|full|tests" >&2
    exit 2
    ;;
esac

# The Debian package that brings a compiler command.
compiler_package() {
  case $(basename "$1") in
    clang++* | clang*) echo clang ;;
    g++* | c++) echo g++ ;;
    gcc* | cc) echo gcc ;;
    *) echo "" ;;
  esac
}

cxx=${CXX:-g++}
cc=${CC:-cc}
# Commands first: they are what the build runs, whatever installed them.
required=()
unknown=()
for tool in "$cxx" "$cc" make cmake; do
  if [ "$list" = 1 ] || ! command -v "$tool" >/dev/null 2>&1; then
    case $tool in
      make | cmake) package=$tool ;;
      *) package=$(compiler_package "$tool") ;;
    esac
    if [ -n "$package" ]; then required+=("$package"); else unknown+=("$tool"); fi
  fi
done
bitbases=(libgaviotatb-dev gaviotatb libfathom-dev zlib1g-dev)
optional=()
case $kind in
  full) optional=("${bitbases[@]}") ;;
  tests) required+=("${bitbases[@]}" libgtest-dev) ;;
esac

if [ "$list" = 1 ]; then
  printf '%s\n' "${required[@]}" "${optional[@]}" | awk '!seen[$0]++'
  exit 0
fi
if [ ${#unknown[@]} -gt 0 ]; then
  echo "install_deps.sh: no command ${unknown[*]}, and no Debian package known for it" >&2
  exit 1
fi

# The packages of a list that are not installed (all of them where dpkg is absent).
not_installed() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

packages=("${required[@]}" "${optional[@]}")
[ ${#packages[@]} -eq 0 ] && exit 0
if ! command -v dpkg-query >/dev/null 2>&1; then
  # Not Debian: the commands are there; CMake reports any library it cannot find.
  exit 0
fi
mapfile -t missing < <(not_installed "${packages[@]}" | awk '!seen[$0]++')
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
  exit 0
fi
mapfile -t missing_required < <(not_installed "${required[@]}")
if [ ${#missing_required[@]} -gt 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Missing Debian packages: ${missing[*]}: building without the bitbase library" >&2
echo "(install them with: sudo apt-get install ${missing[*]})" >&2
