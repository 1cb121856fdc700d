#!/usr/bin/env bash
# fail-files.sh [BUILD] [DEMO]: a kill-and-fail run outside CI. The game plays DEMO (default the
# end-to-end campaign) headless from a fresh profile once to learn its player files and how often
# it writes, flushes, renames and opens them; then once more for each of those calls with that one
# call failed (strace's fault injection: ENOSPC for writes and renames, EIO for opens and flushes).
# The demo's files are read by the next start: that start to the main menu runs on a copy of them
# once for each of its reads of a player file with that read failed (EIO). Last, the demo plays
# once more for a sample of moments with the game killed. After every run the files are
# checked: the game starts again on them to its main menu with nothing damaged or unreadable in
# its log, every object-stream file starts with the stream header, no temporary file is left and
# nothing was kept aside. A run that ends in a signal of its own, or files that do not pass,
# fail the campaign; each failure's folder is kept under its work folder.
#   BUILD                   the build folder of the game (default build/release)
#   VERDEL_FAIL_WORK        where the runs' folders go (default a new temporary folder)
#   VERDEL_FAIL_STRIDE      try every Nth call of each kind only (default 1: all of them)
#   VERDEL_FAIL_KILLS       how many runs are killed at a random moment (default 10)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
demo=$(realpath "${2:-$top/tests/e2e/campaign.dmo}")
program=$build/src/verdel/verdel
stride=${VERDEL_FAIL_STRIDE:-1}
kills=${VERDEL_FAIL_KILLS:-10}
work=${VERDEL_FAIL_WORK:-$(mktemp -d -t verdel-fail-XXXXXX)}
command -v strace >/dev/null || { echo "fail-files: strace is needed (apt-get install strace)"; exit 2; }
[ -x "$program" ] || { echo "fail-files: no game at $program (build the verdel_game target)"; exit 2; }
mkdir -p "$work"
export VERDEL_HEADLESS=1

# A program folder of the campaign's own: the program beside the data set.
folder=$work/program
mkdir -p "$folder"
ln -f "$program" "$folder/verdel" 2>/dev/null || cp "$program" "$folder/verdel"
for data in main.pak xml.pak data; do ln -sfn "$(dirname "$program")/$data" "$folder/$data"; done

# What a run asks of the game: the play of the demo, or (the read faults) a start to the main menu.
play=(--headless -play "-demofile=$demo")
to_menu=(--headless --quit-at-menu)
game_args=("${play[@]}")

# run HOME [STRACE OPTIONS...]: one headless run of the game (game_args) with its per-user folders
# in HOME; prints how it ended ("exit N" or "signal N").
run() {
  local home=$1
  shift
  mkdir -p "$home"
  local status=0
  env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    XDG_RUNTIME_DIR="$home" HOME="$home" \
    timeout -s KILL 600 "$@" "$folder/verdel" "${game_args[@]}" >"$home/out.txt" 2>&1 || status=$?
  if [ "$status" -gt 128 ]; then echo "signal $((status - 128))"; else echo "exit $status"; fi
}

# with_base_files HOME: HOME holds a copy of the player files the demo left.
with_base_files() {
  mkdir -p "$1"
  cp -a "$base/data" "$base/config" "$1/"
}

# The player files a run leaves: everything under the per-user data and configuration folders.
player_files() { find "$1/data" "$1/config" -type f 2>/dev/null | sort; }

# check HOME: the files pass, or a reason is printed and the answer is false.
check() {
  local home=$1 file problems=""
  for file in $(player_files "$home"); do
    case "$file" in
      *.tmp) problems+="left temporary $file; " ;;
      *.bad | *.bad[0-9]) problems+="kept aside $file; " ;;
      *.id | *.dat | *.hs | *.game)
        [ "$(head -c 17 "$file")" = "tarvo::io::Stream" ] || problems+="no stream header in $file; " ;;
    esac
  done
  # The game starts again on the files; its log must name nothing damaged.
  local again=$home/again
  rm -rf "$again" && cp -a "$home" "$again" 2>/dev/null || true
  rm -rf "$again/state"
  env XDG_DATA_HOME="$again/data" XDG_CONFIG_HOME="$again/config" XDG_STATE_HOME="$again/state" \
    XDG_RUNTIME_DIR="$again" HOME="$again" \
    timeout -s KILL 300 "$folder/verdel" --headless --quit-at-menu >"$again/out.txt" 2>&1 ||
    problems+="the start on the files failed ($?); "
  if grep -Eiq "damaged|could not be read|unreadable|kept as|rebuilt" "$again/state/verdel/verdel.log" 2>/dev/null; then
    problems+="the start found: $(grep -Ei "damaged|could not be read|unreadable|kept as|rebuilt" \
      "$again/state/verdel/verdel.log" | head -3 | tr '\n' ' '); "
  fi
  rm -rf "$again"
  [ -z "$problems" ] && return 0
  echo "$problems"
  return 1
}

# The baseline: the files the demo writes, and how often each call meets them.
base=$work/base
echo "fail-files: learning the demo's player files in $base"
ended=$(run "$base")
[ "$ended" = "exit 0" ] || { echo "fail-files: the demo itself ended with $ended"; exit 1; }
rels=()
for file in $(player_files "$base"); do rels+=("${file#"$base"/}"); done
# watch_in HOME: the array `watch` gets strace's options that pick HOME's player files and their
# temporary files.
watch_in() {
  watch=()
  local rel
  for rel in "${rels[@]}"; do watch+=(-P "$1/$rel" -P "$1/$rel.tmp"); done
}
declare -A counts
calls=(write fsync rename openat read)
for call in "${calls[@]}"; do
  trace=$work/trace-$call
  home=$work/count-$call
  game_args=("${play[@]}")
  if [ "$call" = read ]; then
    with_base_files "$home"
    game_args=("${to_menu[@]}")
  fi
  watch_in "$home"
  run "$home" strace -f -qq -o "$trace" -e trace="$call" "${watch[@]}" >/dev/null || true
  # grep -c prints its 0 and fails where nothing matched.
  counts[$call]=$(grep -c "^[0-9]* *$call(" "$trace" 2>/dev/null) || counts[$call]=0
  rm -rf "$home"
done
echo "fail-files: calls on player files: $(for c in "${calls[@]}"; do printf '%s %s  ' "$c" "${counts[$c]}"; done)"

failed=0 runs=0
# fail_run NAME HOME STRACE...: one run with a fault; its folder goes unless it failed.
fail_run() {
  local name=$1 home=$2
  shift 2
  local ended reason
  ended=$(run "$home" "$@")
  runs=$((runs + 1))
  # Nothing kills these runs but the time limit: a KILL is a game that hung.
  if [[ "$ended" == signal* ]]; then
    echo "FAIL $name: the game ended with $ended (see $home/out.txt)"
    failed=$((failed + 1))
    return
  fi
  if ! reason=$(check "$home"); then
    echo "FAIL $name: $reason"
    failed=$((failed + 1))
    return
  fi
  rm -rf "$home"
}

for call in "${calls[@]}"; do
  case $call in write | rename) error=ENOSPC ;; *) error=EIO ;; esac
  for ((n = 1; n <= counts[$call]; n += stride)); do
    home=$work/$call-$n
    game_args=("${play[@]}")
    if [ "$call" = read ]; then
      with_base_files "$home"
      game_args=("${to_menu[@]}")
    fi
    mkdir -p "$home"
    watch_in "$home"
    fail_run "$call #$n ($error)" "$home" strace -f -qq -o /dev/null -e trace="$call" \
      -e inject="$call:error=$error:when=$n" "${watch[@]}"
  done
done

# Kills at random moments of the play, the files checked the same way.
for ((k = 1; k <= kills; k++)); do
  home=$work/kill-$k
  mkdir -p "$home"
  delay=$(awk -v s="$RANDOM" 'BEGIN { srand(s); printf "%.2f", 0.5 + rand() * 20 }')
  (
    env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
      XDG_RUNTIME_DIR="$home" HOME="$home" \
      timeout -s KILL "$delay" "$folder/verdel" --headless -play "-demofile=$demo" >"$home/out.txt" 2>&1 || true
  ) 2>/dev/null # the shell's word on the kill
  runs=$((runs + 1))
  if ! reason=$(check "$home"); then
    echo "FAIL kill after ${delay}s: $reason"
    failed=$((failed + 1))
  else
    rm -rf "$home"
  fi
done

echo "fail-files: $runs runs, $failed failed; folders of failures under $work"
echo "$((runs - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
