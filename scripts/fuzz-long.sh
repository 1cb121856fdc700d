#!/usr/bin/env bash
# fuzz-long.sh [HOURS] [JOBS]: a long fuzzing campaign outside CI. Every libFuzzer target runs for
# its share of HOURS (default 1), JOBS (default 1) of them at a time. Corpora grow and findings
# are kept under VERDEL_FUZZ_HOME (default $XDG_CACHE_HOME/verdel-fuzz), so a later campaign goes
# on from where this one stopped. A crash does not end a target's turn: the reproducer is kept
# and the target starts again for the time left.
#   VERDEL_FUZZ_TARGETS  names of the targets to run (default: every fuzz/*.cpp)
#   VERDEL_FUZZ_CPUS     comma-separated cores; job slot N runs pinned to the Nth (default: no pinning)
#   VERDEL_FUZZ_BUILD    the build folder of the fuzz targets (default build/fuzz)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
hours=${1:-1}
jobs=${2:-1}
home=${VERDEL_FUZZ_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/verdel-fuzz}
build=${VERDEL_FUZZ_BUILD:-build/fuzz}
IFS=, read -r -a cpus <<<"${VERDEL_FUZZ_CPUS:-}"
if [ -n "${VERDEL_FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$VERDEL_FUZZ_TARGETS"
else
  targets=()
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets"; exit 0; }

scripts/configure.sh Fuzz "$build"
cmake --build "$build" -j3 --target "${targets[@]/#/fuzz_}"

# Every target gets the same share of the wall-clock time times the jobs.
share=$(awk -v h="$hours" -v j="$jobs" -v n="${#targets[@]}" 'BEGIN { s = int(h * 3600 * j / n); print (s < 1 ? 1 : s) }')
campaign=$home/runs/$(date -u +%Y%m%dT%H%M%SZ)
mkdir -p "$campaign"
echo "fuzz-long: ${#targets[@]} targets, ${share}s each, $jobs at a time; corpora and findings under $home"

# fuzz_target NAME SLOT: runs NAME for its share, again after each finding; writes NAME.stats.
fuzz_target() {
  local name=$1 slot=$2
  local corpus=$home/corpus/$name findings=$home/findings/$name
  local log=$campaign/$name.log stats=$campaign/$name.stats
  local pin=() seeds=() left=$share runs=0 execs=0 cov=0 found=0
  mkdir -p "$corpus" "$findings"
  [ "${#cpus[@]}" -gt 0 ] && pin=(taskset -c "${cpus[$((slot % ${#cpus[@]}))]}")
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  while [ "$left" -gt 0 ]; do
    local start=$SECONDS status=0 part=$campaign/$name.$runs.log
    "${pin[@]}" "$build/fuzz/fuzz_$name" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$part" 2>&1 || status=$?
    cat "$part" >>"$log"
    # Executions from the final statistics, else from the last status line (a crash ends without them).
    local ran
    ran=$(awk '/^stat::number_of_executed_units:/ { n = $2 } /^#[0-9]+\t/ { if (!n) last = substr($1, 2) }
               END { print n ? n : (last ? last : 0) }' "$part")
    execs=$((execs + ran))
    cov=$(awk -v c="$cov" '/ cov: / { for (i = 1; i < NF; ++i) if ($i == "cov:") c = $(i + 1) } END { print c }' "$part")
    runs=$((runs + 1))
    if [ "$status" -ne 0 ]; then
      found=$((found + 1))
      # The reproducer is named in the log; keep the log beside it.
      local artifact
      artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$part" | tail -1)
      [ -n "$artifact" ] && cp "$part" "$artifact.log"
      echo "fuzz $name: finding ${artifact:-(no reproducer written)}"
    fi
    rm -f "$part"
    left=$((left - (SECONDS - start)))
    [ "$status" -ne 0 ] || break
  done
  local seconds=$((share - (left > 0 ? left : 0)))
  echo "$name $seconds $execs $cov $(find "$corpus" -type f | wc -l) $found $(find "$findings" -type f ! -name '*.log' | wc -l)" >"$stats"
}

# Job slot N runs every JOBS-th target from the Nth one after the other, so that a slot keeps its
# core: handing each target the next core in turn could put two targets on one core when an
# earlier one ends late.
for ((slot = 0; slot < jobs; ++slot)); do
  (for ((i = slot; i < ${#targets[@]}; i += jobs)); do fuzz_target "${targets[$i]}" "$slot"; done) &
done
wait

summary=$campaign/summary.txt
{
  printf '%-22s %8s %12s %9s %7s %8s %9s %9s\n' target seconds executions exec/s cov corpus findings kept
  for name in "${targets[@]}"; do
    [ -f "$campaign/$name.stats" ] || { printf '%-22s (no result)\n' "$name"; continue; }
    read -r _ seconds execs cov corpus found kept <"$campaign/$name.stats"
    printf '%-22s %8s %12s %9s %7s %8s %9s %9s\n' "$name" "$seconds" "$execs" \
      "$((execs / (seconds > 0 ? seconds : 1)))" "$cov" "$corpus" "$found" "$kept"
  done
} | tee "$summary"
echo "summary kept as $summary; logs beside it"
