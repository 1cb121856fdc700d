#!/usr/bin/env bash
# play-long.sh [HOURS] [JOBS]: a long campaign of the random player outside CI. JOBS (default 1)
# players at a time play seed after seed for HOURS (default 1), each from a new profile or from
# the saved game of a location in turn. Each failing seed's demo, log and (for a broken layout
# rule) the frame's picture are kept under
# VERDEL_PLAY_HOME (default $XDG_CACHE_HOME/verdel-play)/findings; a summary of seeds, inputs,
# the share of updates in farm days and shops, screens reached and failures ends the run.
#   VERDEL_PLAY_CPUS    comma-separated cores; job slot N runs pinned to the Nth (default: no pinning)
#   VERDEL_PLAY_BUILD   the build folder (default build/test, the sanitizer build)
#   VERDEL_PLAY_INPUTS  inputs per seed (default 1500)
#   VERDEL_PLAY_SEED    the first seed (default: from the time); seeds go up from there
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
hours=${1:-1}
jobs=${2:-1}
home=${VERDEL_PLAY_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/verdel-play}
build=${VERDEL_PLAY_BUILD:-build/test}
inputs=${VERDEL_PLAY_INPUTS:-1500}
first_seed=${VERDEL_PLAY_SEED:-$(date +%s)}
IFS=, read -r -a cpus <<<"${VERDEL_PLAY_CPUS:-}"
export VERDEL_HEADLESS=1

[ -f "$build/build.ninja" ] || scripts/configure.sh Test "$build"
cmake --build "$build" -j3 --target random_player campaign_recorder
player=$(cd "$build" && pwd)/tests/random_player

campaign=$home/runs/$(date -u +%Y%m%dT%H%M%SZ)
findings=$home/findings
saves=$home/saves
mkdir -p "$campaign" "$findings"
# The starts: a first run, and the saves of every location the campaign's demo reaches, kept for
# later campaigns and made again when the demo is newer. They are made beside the first players,
# who start from the saves there are so far.
if [ ! -f "$saves/made" ] || [ "$top/tests/e2e/campaign.dmo" -nt "$saves/made" ]; then
  rm -rf "$saves"
  pin_all=()
  [ "${#cpus[@]}" -gt 0 ] && pin_all=(taskset -c "$VERDEL_PLAY_CPUS")
  ("${pin_all[@]}" "$player" --keep-saves="$saves" -play -demofile="$top/tests/e2e/campaign.dmo" >"$campaign/saves.log" 2>&1 &&
    touch "$saves/made" || echo "play-long: the campaign's demo kept no saves (see $campaign/saves.log)") &
fi
echo "play-long: $jobs players for ${hours}h from seed $first_seed, $inputs inputs each"
end=$((SECONDS + $(awk -v h="$hours" 'BEGIN { print int(h * 3600) }')))

# The start of the Nth seed: new or a location's save, in turn among those there are.
start_of() {
  local starts=(new) folder
  for folder in "$saves"/location_*/; do
    [ -d "$folder" ] && [[ $folder != *.part/ ]] && starts+=("$(basename "$folder")")
  done
  echo "${starts[$(($1 % ${#starts[@]}))]}"
}

# play_slot SLOT: seeds SLOT, SLOT + JOBS, ... until the time is up; a line per seed in SLOT.results.
play_slot() {
  local slot=$1 pin=() n=$1
  [ "${#cpus[@]}" -gt 0 ] && pin=(taskset -c "${cpus[$((slot % ${#cpus[@]}))]}")
  while [ "$SECONDS" -lt "$end" ]; do
    local seed=$((first_seed + n)) start
    start=$(start_of "$n")
    local run=$campaign/seed_$seed status=0 from=()
    [ "$start" = new ] || from=(--start="$saves/$start")
    "${pin[@]}" "$player" --seed="$seed" --inputs="$inputs" "${from[@]}" --shots="$run.shots" -record -demofile="$run.dmo" \
      >"$run.out" 2>"$run.log" || status=$?
    local summary
    local farm
    farm=$(sed -n 's/^random player: \([0-9]*\) of [0-9]* updates in farm days and shops.*/\1/p' "$run.out" | tail -1)
    summary=$(sed -n "s/^random player: seed .*, \([0-9]*\) inputs, \([0-9]*\) updates, [0-9]* screens: \(.*\)$/\1 \2 ${farm:-0} \3/p" \
      "$run.out" | tail -1)
    if [ "$status" -ne 0 ]; then
      local reason
      reason=$(sed -n 's/^random player: failed: //p' "$run.log" | head -1)
      [ -n "$reason" ] || reason=$(grep -m1 -E 'ERROR: (Address|Leak)Sanitizer|runtime error|SEGV' "$run.log" || echo "exit $status")
      mkdir -p "$findings/seed_$seed"
      cp "$run.out" "$run.log" "$findings/seed_$seed/"
      [ -f "$run.dmo" ] && cp "$run.dmo" "$findings/seed_$seed/"
      [ -d "$run.shots" ] && cp "$run.shots"/* "$findings/seed_$seed/"
      echo "$start" >"$findings/seed_$seed/start"
      echo "play-long: seed $seed ($start) failed: $reason"
      echo "$seed $start failed ${summary:-0 0 0 -} | $reason" >>"$campaign/$slot.results"
    else
      echo "$seed $start passed ${summary:-0 0 0 -}" >>"$campaign/$slot.results"
    fi
    rm -rf "$run.dmo" "$run.out" "$run.log" "$run.shots"
    n=$((n + jobs))
  done
}

for ((slot = 0; slot < jobs; ++slot)); do play_slot "$slot" & done
wait

summary=$campaign/summary.txt
cat "$campaign"/*.results >"$campaign/results.txt" 2>/dev/null || true
{
  awk '{ seeds++; inputs += $4; updates += $5; farm += $6; if ($3 == "failed") failed++ }
       END { printf "seeds %d, inputs %d, updates %d, failed %d; %d%% of the updates in farm days and shops\n",
                    seeds, inputs, updates, failed, updates ? farm * 100 / updates : 0 }' \
    "$campaign/results.txt"
  echo "screens reached (seeds):"
  awk '{ sub(/ \|.*/, ""); for (i = 7; i <= NF; ++i) print "  " $i }' "$campaign/results.txt" | sort | uniq -c | sort -rn
  echo "failures (seed, start, reason):"
  awk -F' [|] ' '/ failed / { split($1, f, " "); print "  " f[1] " " f[2] ": " $2 }' "$campaign/results.txt"
} | tee "$summary"
echo "summary kept as $summary; failing seeds' demos and logs under $findings"
echo "replay one: $player [--start=$saves/<start>] -play -demofile=$findings/seed_<N>/seed_<N>.dmo --trace"
