#!/usr/bin/env bash
# fail-files.sh [--crash] [BUILD] [DEMO]: a kill-and-fail run. The game plays DEMO (default the end-to-end
# campaign) headless from a fresh profile once to learn its player files, how long the play takes
# and how often it writes, flushes, renames and opens those files; then once more for each of
# those calls with that one call failed (strace's fault injection: ENOSPC for writes and renames,
# EIO for opens and flushes). The demo's files are read by the next start: that start to the main
# menu runs on a copy of them once for each of its reads of a player file with that read failed
# (EIO). Last, the demo plays once more for each kill, killed at a moment drawn inside the play's
# measured length; a kill that comes after the game ended is drawn again.
# Every run that is not killed must end as the fault-free one does (exit 0), or, a play whose
# fault the game answered in a way the demo's input does not follow, with the demo's mismatch
# (exit 1). After every run the files are checked: the game starts again on them to its main
# menu, exit 0, with nothing damaged or unreadable in its log, every object-stream file starts
# with the stream header and no temporary file is left. A file kept aside (.bad) passes only
# where its bytes are really damaged: the game, started with them back in their place, keeps them
# aside again; a whole file kept aside is a loss, and one that start does not open fails too, to
# be looked at by hand. Each failure's folder is kept under the work folder; a campaign that
# passes removes its own folders. Exit 0 when everything passed, 1 on a failure, 2 on a wrong
# call, 77 (skipped) without strace.
# With --crash it is a crash run in place of the above: the demo plays once for each write and each
# rename (rename, renameat2) of a player file, the game killed (SIGKILL) as it makes that call (with
# a stride, every Nth call and the first of each kind of player file, a saved game, a profile, a
# high-score table, the options, a cached sound, whatever the stride). Each
# kill's files pass the checks above, and a start on them loses nothing: every player file is
# after it what the last completed write left or what a whole temporary beside it held (a later
# write), a temporary without its file is taken whole or, cut short by the kill, kept aside, and
# the player is told nothing. Then the random player of the build's tests (tests/random_player)
# continues the adventure there, where a game was kept: Continue must bring that game up.
#   BUILD                   the build folder of the game (default build/release)
#   VERDEL_FAIL_WORK        where the runs' folders go (default a new temporary folder)
#   VERDEL_FAIL_STRIDE      try every Nth call of each kind only (default 1: all of them)
#   VERDEL_FAIL_KILLS       how many plays are killed (default 10; none with --crash)
#   VERDEL_FAIL_CRASH_CALLS the calls a crash run kills at (default "write rename renameat2")
#   VERDEL_FAIL_RESUMER     the random player that continues the adventure after a crash run's kill
#                           (default BUILD/tests/random_player; without one that step is skipped)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
crash=false
if [ "${1:-}" = --crash ]; then
  crash=true
  shift
fi
# Made absolute: the program folder links the data set by this path.
build=$(realpath -m "${1:-$top/build/release}")
demo=$(realpath "${2:-$top/tests/e2e/campaign.dmo}")
program=$build/src/verdel/verdel
stride=${VERDEL_FAIL_STRIDE:-1}
kills=${VERDEL_FAIL_KILLS:-10}
$crash && kills=0
resumer=${VERDEL_FAIL_RESUMER:-$build/tests/random_player}
[ -x "$resumer" ] || resumer=
command -v strace >/dev/null || { echo "fail-files: skipped: strace is needed (apt-get install strace)"; exit 77; }
[ -x "$program" ] || { echo "fail-files: no game at $program (build the verdel_game target)"; exit 2; }
[[ "$stride" =~ ^[1-9][0-9]*$ && "$kills" =~ ^[0-9]+$ ]] ||
  { echo "fail-files: VERDEL_FAIL_STRIDE must be a whole number from 1, VERDEL_FAIL_KILLS from 0"; exit 2; }
if [ -n "${VERDEL_FAIL_WORK:-}" ]; then
  work=$VERDEL_FAIL_WORK own_work=false
  mkdir -p "$work"
else
  work=$(mktemp -d -t verdel-fail-XXXXXX) own_work=true
fi
export VERDEL_HEADLESS=1
# A sanitizer build's leak check cannot work under strace and would end every traced run with an
# error; leaks are the other tests' business.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# A program folder of the campaign's own: the program beside the data set.
folder=$work/program
mkdir -p "$folder"
ln -f "$program" "$folder/verdel" 2>/dev/null || cp "$program" "$folder/verdel"
for data in main.pak xml.pak data; do ln -sfn "$(dirname "$program")/$data" "$folder/$data"; done

# What a run asks of the game: the play of the demo, or (the read faults, the checks) a start to
# the main menu.
# shellcheck disable=SC2034 # read through run's name reference
play=(--headless -play "-demofile=$demo")
# shellcheck disable=SC2034 # the same
to_menu=(--headless --quit-at-menu)

# run HOME WHAT [PREFIX...]: one headless run of the game with its per-user folders in HOME, WHAT
# naming its arguments (play or to_menu), started under PREFIX (strace, timeout); prints how it
# ended ("exit N" or "signal N"). Its output goes to HOME/out.txt, its log to HOME/state.
run() {
  local home=$1 what=$2
  shift 2
  local -n args=$what
  mkdir -p "$home"
  local status=0
  env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state" \
    XDG_RUNTIME_DIR="$home" HOME="$home" \
    timeout -s KILL 600 "$@" "$folder/verdel" "${args[@]}" >"$home/out.txt" 2>&1 || status=$?
  if [ "$status" -gt 128 ]; then echo "signal $((status - 128))"; else echo "exit $status"; fi
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# copy_files HOME TO: TO is made anew, holding a copy of HOME's player files.
copy_files() {
  rm -rf "$2"
  mkdir -p "$2"
  cp -a "$1/data" "$1/config" "$2/" 2>/dev/null || true
}

# with_base_files HOME: HOME holds a copy of the player files the demo left (a demo's play writes no
# settings, so there may be no configuration folder).
with_base_files() {
  mkdir -p "$1"
  cp -a "$base/data" "$1/"
  [ ! -d "$base/config" ] || cp -a "$base/config" "$1/"
}

# The player files a run leaves: everything under the per-user data and configuration folders.
player_files() { find "$1/data" "$1/config" -type f 2>/dev/null | sort; }

# damage_in_log HOME: the lines of HOME's game log that name a damaged or unreadable file.
damage_in_log() {
  grep -Ei "damaged|could not be read|unreadable|kept as|rebuilt" "$1/state/verdel/verdel.log" 2>/dev/null |
    head -3 | tr '\n' ' '
}

# judge_kept HOME FILE: how FILE, a file the run kept aside, stands: the game starts to its main
# menu with FILE's bytes in the place of the file it was kept from (and no other kept file);
# prints "damaged" where it keeps them aside again, "whole" where it reads them and does not,
# "unread" where that start does not open the file.
judge_kept() {
  local home=$1 file=$2
  local judge=$home/judge rel=${file#"$1"/}
  local original=${rel%.bad*}
  copy_files "$home" "$judge"
  find "$judge/data" "$judge/config" \( -name '*.bad' -o -name '*.bad[0-9]' \) -delete 2>/dev/null || true
  cp "$file" "$judge/$original"
  run "$judge" to_menu strace -f -qq -o "$judge/opens" -e trace=openat -P "$judge/$original" >/dev/null
  if [ -e "$judge/$original.bad" ]; then
    echo damaged
  elif [ -s "$judge/opens" ]; then
    echo whole
  else
    echo unread
  fi
  rm -rf "$judge"
}

# check HOME [killed [keep]]: the files pass, or a reason is printed and the answer is false. A killed
# game may leave the temporary of a write it was in; the next start must take it away. With keep,
# the folder of that start (HOME/again) stays for the caller.
check() {
  local home=$1 killed=${2:-} keep=${3:-} file problems="" ended found
  for file in $(player_files "$home"); do
    case "$file" in
      *.tmp) [ "$killed" = killed ] || problems+="left temporary $file; " ;;
      *.bad | *.bad[0-9])
        case $(judge_kept "$home" "$file") in
          whole) problems+="a whole file kept aside as $file; " ;;
          unread) problems+="kept aside $file, which a start to the main menu does not read: look at it by hand; " ;;
        esac ;;
      *.id | *.dat | *.hs | *.game)
        [ "$(head -c 17 "$file")" = "tarvo::io::Stream" ] || problems+="no stream header in $file; " ;;
    esac
  done
  # The game starts again on the files; its log must name nothing damaged.
  local again=$home/again
  copy_files "$home" "$again"
  ended=$(run "$again" to_menu)
  [ "$ended" = "exit 0" ] || problems+="the start on the files ended with $ended; "
  found=$(damage_in_log "$again")
  [ -z "$found" ] || problems+="the start found: $found; "
  for file in $(player_files "$again"); do
    case "$file" in
      *.tmp) problems+="the start after left temporary $file; " ;;
    esac
  done
  [ "$keep" = keep ] || rm -rf "$again"
  [ -z "$problems" ] && return 0
  echo "$problems"
  return 1
}

# crash_check HOME CALL: the files a kill at CALL left pass check, and the player's next start on
# them loses nothing and tells of no damage; where a game is kept after it, Continue brings it up.
# The player's progress (saved games, profiles, high scores) is after that start what the last
# completed write left, or what a whole temporary beside it held (a later write); a temporary
# without its file is taken into its place (the options and cached sounds as the start then keeps
# them), or, cut short by a kill at a write, kept aside (an empty one holds nothing and may go). A reason is printed and the answer is false otherwise.
crash_check() {
  local home=$1 call=$2 problems="" reason file rel target told kept
  # The player's next start is the one check makes on a copy of the files.
  reason=$(check "$home" killed keep) || problems+=$reason
  local next=$home/again
  told=$(grep -a "^\[message " "$next/out.txt" | grep -Ei "damaged|could not be read|put aside|kept as" |
    head -3 | tr '\n' ' ') || true
  [ -z "$told" ] || problems+="the start told the player: $told; "
  for file in $(player_files "$home"); do
    rel=${file#"$home"/}
    case "$rel" in
      *.tmp)
        target=${rel%.tmp}
        # Beside its file it is a later write the kill cut short: the file is the last one completed.
        [ -e "$home/$target" ] && continue
        [ -s "$file" ] || continue
        # Taken: the progress as it was, the others (options, a cached sound) as the start keeps them.
        case "$target" in
          *.game | *.hs | *.id | *.dat) cmp -s "$file" "$next/$target" && continue ;;
          *) [ -s "$next/$target" ] && continue ;;
        esac
        [ "$call" = write ] && cmp -s "$file" "$next/$rel.bad" && continue
        problems+="the temporary $rel, its file's only copy, is neither in its file's place nor kept aside; " ;;
      *.game | *.hs | *.id | *.dat)
        cmp -s "$file" "$next/$rel" && continue
        [ -e "$file.tmp" ] && cmp -s "$file.tmp" "$next/$rel" && continue
        problems+="$rel is neither as the last completed write left it nor a later whole one; " ;;
    esac
  done
  kept=$(find "$next/data" -path '*/saved_games/adventure/autosave.game' 2>/dev/null | head -1)
  if [ -n "$kept" ] && [ -n "$resumer" ] && [ -z "$problems" ]; then
    "$resumer" --road=resume --updates=20000 "--start=$next/data" >"$home/resume.txt" 2>&1 ||
      problems+="Continue did not bring the kept game up (see resume.txt); "
  fi
  rm -rf "$next"
  [ -z "$problems" ] && return 0
  echo "$problems"
  return 1
}

failed=0 runs=0 drifted=0
# failure NAME HOME REASON: a failed run, its folder kept.
failure() {
  echo "FAIL $1: $3 (folder $2)"
  failed=$((failed + 1))
}

# The baseline: the files the demo writes and how long its play takes.
base=$work/base
echo "fail-files: learning the demo's player files in $base"
started=$(now_ms)
ended=$(run "$base" play)
shortest=$(($(now_ms) - started))
[ "$ended" = "exit 0" ] || { echo "fail-files: the demo itself ended with $ended (see $base/out.txt)"; exit 1; }
if ! reason=$(check "$base"); then
  echo "fail-files: the demo's own files do not pass: $reason"
  exit 1
fi
rels=()
for file in $(player_files "$base"); do rels+=("${file#"$base"/}"); done
# watch_in HOME: the array `watch` gets strace's options that pick HOME's player files and their
# temporary files.
watch_in() {
  watch=()
  local rel
  for rel in "${rels[@]}"; do watch+=(-P "$1/$rel" -P "$1/$rel.tmp"); done
}

# How often each call meets the player files: one traced play for the play's calls, one traced
# start on the demo's files for the reads.
declare -A counts
play_calls=(write fsync rename openat)
calls=("${play_calls[@]}" read)
if $crash; then
  read -r -a play_calls <<<"${VERDEL_FAIL_CRASH_CALLS:-write rename renameat2}"
  calls=("${play_calls[@]}")
fi
home=$work/count-play
watch_in "$home"
run "$home" play strace -f -qq -y -o "$work/trace-play" -e trace="$(IFS=,; echo "${play_calls[*]}")" "${watch[@]}" >/dev/null
rm -rf "$home"
if ! $crash; then
  home=$work/count-read
  with_base_files "$home"
  watch_in "$home"
  run "$home" to_menu strace -f -qq -o "$work/trace-read" -e trace=read "${watch[@]}" >/dev/null
  rm -rf "$home"
fi
# kind_of PATH: the kind of player file a traced call met: its name without the temporary's suffix
# and without digits (each cached sound is a ".wav", each profile's file a "user.dat").
kind_of() {
  local name=${1##*/}
  name=${name%.tmp}
  case "$name" in
    *.wav | *.xml | *.hs | *.game) echo "${name##*.}" ;;
    *) echo "$name" ;;
  esac
}
# A crash run kills at the first call on a file of each kind of player file too, whatever the
# stride: on that file alone, since the Nth call of all files may be another file's in another run.
declare -A firsts
for call in "${calls[@]}"; do
  trace=$work/trace-play
  [ "$call" = read ] && trace=$work/trace-read
  # grep -c prints its 0 and fails where nothing matched.
  counts[$call]=$(grep -c "^[0-9]* *$call(" "$trace") || counts[$call]=0
  if $crash; then
    declare -A seen=()
    n=0
    while read -r path; do
      n=$((n + 1))
      kind=$(kind_of "$path")
      [ -n "${seen[$kind]:-}" ] && continue
      seen[$kind]=1
      path=${path#"$work/count-play/"}
      firsts[$call]+=" ${path%.tmp}"
    done < <(grep "^[0-9]* *$call(" "$trace" | sed -E 's/^[0-9]* *[a-z0-9]*\([0-9]*<([^>]*)>.*|^[0-9]* *[a-z0-9]*\("([^"]*)".*/\1\2/')
    unset seen
  fi
done
rm -f "$work/trace-play" "$work/trace-read"
echo "fail-files: calls on player files: $(for c in "${calls[@]}"; do printf '%s %s  ' "$c" "${counts[$c]}"; done)"
$crash && echo "fail-files: the first of each kind of player file: $(for c in "${calls[@]}"; do printf '%s%s  ' "$c" "${firsts[$c]:-}"; done)"
echo "fail-files: the play takes $((shortest / 1000)).$(printf %03d $((shortest % 1000))) s"

for call in "${calls[@]}"; do
  case $call in write | rename) error=ENOSPC ;; *) error=EIO ;; esac
  fault=error=$error
  $crash && error=SIGKILL fault=signal=KILL
  what=play
  [ "$call" = read ] && what=to_menu
  # A point is the Nth call on any player file, or a file's first ("first:" and its place).
  points=()
  for ((n = 1; n <= counts[$call]; n += stride)); do points+=("$n"); done
  for rel in ${firsts[$call]:-}; do points+=("first:$rel"); done
  for point in "${points[@]}"; do
    n=${point#first:}
    name="$call #$n ($error)" home=$work/$call-$runs
    [ "$call" = read ] && with_base_files "$home"
    mkdir -p "$home"
    watch_in "$home"
    if [ "$point" != "$n" ]; then
      name="$call, the first on $n ($error)"
      watch=(-P "$home/$n" -P "$home/$n.tmp")
      n=1
    fi
    ended=$(run "$home" "$what" strace -f -qq -o /dev/null -e trace="$call" \
      -e inject="$call:$fault:when=$n" "${watch[@]}")
    runs=$((runs + 1))
    if $crash; then
      # A play that never made its Nth call (another thread's order) ends as the fault-free one; the
      # first call on a file the fault-free play made is made by every play, so that kill must land.
      if [ "$ended" != "signal 9" ] && [ "$ended" != "exit 0" ]; then
        failure "$name" "$home" "the game ended with $ended, not killed (see out.txt)"
      elif [ "$ended" = "exit 0" ] && [ "$point" != "$n" ]; then
        failure "$name" "$home" "the play ended without being killed: the kill never came"
      elif ! reason=$(crash_check "$home" "$call"); then
        failure "$name" "$home" "$reason"
      else
        rm -rf "$home"
      fi
      continue
    fi
    # A fault the game answers otherwise than the fault-free play did (a notice to close, say)
    # leaves the demo's input behind: the play stops there, exit 1, and its files are checked.
    if [ "$ended" = "exit 1" ] && grep -q "The demo no longer matches the program" "$home/out.txt"; then
      drifted=$((drifted + 1))
      ended="exit 0"
    fi
    # Nothing kills these runs but the time limit; a fault the game meets ends nothing.
    if [ "$ended" != "exit 0" ]; then
      failure "$name" "$home" "the game ended with $ended, not exit 0 (see out.txt)"
    elif ! reason=$(check "$home"); then
      failure "$name" "$home" "$reason"
    else
      rm -rf "$home"
    fi
  done
done

# Kills at moments drawn inside the play: from a twentieth to four fifths of the shortest play
# seen, so that a run as fast as that one is still running. A play that ends before its kill
# teaches a shorter length and is drawn again, up to three times.
for ((k = 1; k <= kills; k++)); do
  name="kill $k" home=$work/kill-$k
  landed=false
  for _ in 1 2 3; do
    rm -rf "$home"
    delay_ms=$(awk -v s="$RANDOM$k" -v length_ms="$shortest" \
      'BEGIN { srand(s); printf "%d", length_ms * (0.05 + rand() * 0.75) }')
    delay=$((delay_ms / 1000)).$(printf %03d $((delay_ms % 1000)))
    started=$(now_ms)
    ended=$(run "$home" play timeout -s KILL "$delay" 2>/dev/null)
    took=$(($(now_ms) - started))
    if [ "$ended" = "signal 9" ]; then
      landed=true
      break
    fi
    [ "$ended" = "exit 0" ] || break
    echo "fail-files: $name: the play ended after ${took} ms, before its kill at $delay s; drawn again"
    [ "$took" -lt "$shortest" ] && shortest=$took
  done
  runs=$((runs + 1))
  if ! $landed; then
    if [ "$ended" = "exit 0" ]; then
      failure "$name" "$home" "the play ended before each of three kills"
    else
      failure "$name" "$home" "the game ended with $ended before its kill at $delay s (see out.txt)"
    fi
  elif ! reason=$(check "$home" killed); then
    failure "$name at $delay s" "$home" "$reason"
  else
    echo "fail-files: $name at $delay s of a play of at least $((shortest / 1000)).$(printf %03d $((shortest % 1000))) s: killed while running, files pass"
    rm -rf "$home"
  fi
done

echo "fail-files: $runs runs, $failed failed; $drifted faulted plays left the demo where the game answered the fault"
if [ "$failed" -eq 0 ]; then
  rm -rf "$base" "$folder"
  $own_work && rmdir "$work"
  exit 0
fi
echo "fail-files: folders of failures under $work"
exit 1
