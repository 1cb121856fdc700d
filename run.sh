#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/configure.sh Release build/release
cmake --build build/release
exec build/release/src/verdel/verdel "$@"
