#!/usr/bin/env bash
# configure.sh CONFIG DIR [cmake args...]: configures DIR once, reconfigures only when asked by CMake itself.
set -euo pipefail
config=$1 dir=$2; shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$config" "$@" >/dev/null
fi
