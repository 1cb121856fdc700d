#!/usr/bin/env bash
# configure.sh CONFIG DIR [cmake args...]: configures DIR once, reconfigures only when asked by CMake itself.
set -euo pipefail
config=$1 dir=$2; shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
# The test build takes clang where it is installed, so that its libraries serve the fuzz targets
# too; CC and CXX given explicitly still choose (CC=gcc CXX=g++ for a g++ test build). The fuzz
# build has only clang.
case $config in
  Test) if command -v clang++ >/dev/null; then export CC=${CC:-clang} CXX=${CXX:-clang++}; fi ;;
  Fuzz) export CC=clang CXX=clang++ ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$config" "$@" >/dev/null
fi
