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
# One busy test a core, and beside them three a core of those that mostly wait (RESOURCE_GROUPS in
# tests/CMakeLists.txt).
cores=$(nproc)
resources=$PWD/build/test/ctest_resources.json
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}], "waits": [{"id": "0", "slots": %d}]}]}\n' \
  "$cores" "$((3 * cores))" >"$resources"
ctest --test-dir build/test --output-on-failure -j"$((4 * cores))" --resource-spec-file "$resources" || status=$?
# CTest counts test processes; the tests inside them are counted from GoogleTest's summaries.
awk '/^\[  PASSED  \] [0-9]+ test/ { passed += $4 } /^\[  FAILED  \] [0-9]+ test/ { failed += $4 }
     END { printf "GoogleTest: %d passed, %d failed\n", passed, failed }' build/test/Testing/Temporary/LastTest.log
[ "$status" -eq 0 ] || exit "$status"
scripts/fuzz.sh
