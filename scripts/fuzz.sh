#!/usr/bin/env bash
# Runs each libFuzzer target briefly over its seed corpus, as many at once as there are
# processors. The targets of a clang test build serve (its libraries carry the fuzzer's
# instrumentation); otherwise they get a clang build of their own.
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
seconds=${VERDEL_FUZZ_SECONDS:-5}
jobs=$(nproc)
# fuzz_one NAME: fuzzes NAME for its seconds; on a finding, shows the log's end and keeps the input.
fuzz_one() {
  local name=$1 work seeds=()
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  if "$build"/fuzz/fuzz_"$name" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work.crash-" \
       "$work" "${seeds[@]}" >"$work.log" 2>&1; then
    echo "fuzz $name: ${seconds}s"
    rm -rf "$work" "$work.log"
  else
    tail -50 "$work.log"
    echo "fuzz $name failed; input kept as $work.crash-*"
    return 1
  fi
}
status=0
running=0
for src in fuzz/*.cpp; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$(basename "$src" .cpp)" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
