#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (clang, ASan + UBSan) and runs every
# test, then the fuzz targets of the same build briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export VERDEL_HEADLESS=1
scripts/configure.sh Test build/test
cmake --build build/test
status=0
# Two slots a core: a busy test takes two (see PROCESSORS in tests/CMakeLists.txt).
ctest --test-dir build/test --output-on-failure -j"$((2 * $(nproc)))" || status=$?
# CTest counts test processes; the tests inside them are counted from GoogleTest's summaries.
awk '/^\[  PASSED  \] [0-9]+ test/ { passed += $4 } /^\[  FAILED  \] [0-9]+ test/ { failed += $4 }
     END { printf "GoogleTest: %d passed, %d failed\n", passed, failed }' build/test/Testing/Temporary/LastTest.log
[ "$status" -eq 0 ] || exit "$status"
scripts/fuzz.sh
