#!/usr/bin/env bash
# Installs what is missing, builds the release program and its data set (no benchmarks or other
# tools) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/configure.sh Release build/release
cmake --build build/release --target verdel game_data
exec build/release/src/verdel/verdel "$@"
