#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (ASan + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export VERDEL_HEADLESS=1
scripts/configure.sh Test build/test
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
scripts/fuzz.sh
