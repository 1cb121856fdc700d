#!/usr/bin/env bash
# Runs each libFuzzer target briefly over its seed corpus. The targets of a clang test build serve
# (its libraries carry the fuzzer's instrumentation); otherwise they get a clang build of their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
compgen -G "fuzz/*.cpp" >/dev/null || exit 0
build=build/test
if ! grep -q '^build fuzz_all:' "$build/build.ninja" 2>/dev/null; then
  build=build/fuzz
  scripts/configure.sh Fuzz "$build"
fi
cmake --build "$build" --target fuzz_all
seconds=${VERDEL_FUZZ_SECONDS:-10}
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  work=$(mktemp -d)
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  echo "fuzz $name: ${seconds}s"
  "$build"/fuzz/fuzz_"$name" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work.crash-" "$work" "${seeds[@]}" >"$work.log" 2>&1 \
    || { tail -50 "$work.log"; echo "fuzz $name failed; input kept as $work.crash-*"; exit 1; }
  rm -rf "$work" "$work.log"
done
