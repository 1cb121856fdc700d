#!/usr/bin/env bash
# player_start.sh WORK GAME [STEP...]: the game started as a player starts it, on player files
# prepared by the steps, and what came of it checked. WORK becomes a fresh folder holding a home
# (its own data, configuration, state and runtime folders) and a program folder (the game beside
# links to its data set). The steps run in their order; PLACE is a path below the home (data/...,
# config/..., state/...) or, starting with "program/", below the program folder.
#   --start                    the game runs once to its main menu (a player's files exist after it)
#   --put=FIXTURE:PLACE        copies tests/e2e/player_start/FIXTURE to PLACE
#   --cut=PLACE                cuts the file at PLACE to half its bytes
#   --folder=PLACE             puts a folder (not empty) in PLACE's place
#   --file=PLACE               puts a file in PLACE's place
#   --remove=PLACE             removes the file at PLACE
#   --nest=PLACE               writes an XML document nested deeper than a reader follows to PLACE
#   --fail=CALLS:ERROR:PLACE   in the checked run, every call of CALLS (strace's names, joined by
#                              commas) on PLACE fails with ERROR; without strace the case is skipped
#   --empty=PLACE              puts an empty file at PLACE
#   --read-only=PLACE          in the checked run, the folder PLACE is mounted read-only (writes
#                              fail with EROFS, for root as well); without user namespaces the case
#                              is skipped
#   --running                  another copy of the game runs on the same profile through the
#                              checked run, with runtime and state folders of its own
#   --drop=PAK:ARCHIVE:NAME    rebuilds program/ARCHIVE without its entry NAME with the pak tool PAK
#   --move=PLACE:PLACE         moves the file at the first place to the second
#   --no-home=PLACE|none       in the checked run HOME, XDG_DATA_HOME and XDG_CONFIG_HOME are unset,
#                              and the password database gives the account PLACE as its home (root
#                              in a user namespace with its own /etc/passwd), or has no entry for it
#                              (a user namespace's uid that no database knows); its working folder is an
#                              empty folder and its temporary folder (TMPDIR) another: both must be
#                              empty after the run, and the root of the file system as it was (the
#                              run sees it read-only, so that a write there fails instead of reaching
#                              the machine's root); without user namespaces the case is skipped
#   --killed-run               (with --no-home) a run as the checked one is killed (SIGKILL) first,
#                              once started, leaving its run folder in the temporary folder
# The checked run is the next start to the main menu (headless, --quit-at-menu), or:
#   --quit-after=N             it ends after N updates of its main loop, as a player who closes the
#                              game while it loads
# Its expectations:
#   --exit=N                   its exit code (default 0)
#   --menu / --no-menu         it reached the main menu (the default) or not
#   --told=REGEX               the player was told once: exactly one message (a box or the message
#                              screen) matches; --not-told=REGEX: none does
#   --log=REGEX                a line of the game's log matches
#   --whole=PLACE              the file at PLACE is byte for byte what the preparation left
#   --gone=PLACE               nothing is at PLACE after the run
#   --same=PLACE               the folder PLACE holds the same files, of the same sizes and times
#   --made=PLACE               a file is at PLACE after the run
# and always: no message names a file by its host path (the home's folder).
# Exit 0 when every expectation holds, 77 when a needed tool is missing, 1 otherwise.
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: player_start.sh WORK GAME [STEP...]" >&2; exit 2; }
work=$1 game=$(realpath "$2")
shift 2
fixtures=$(cd "$(dirname "$0")/player_start" && pwd)
home=$work/home
program=$work/program
rm -rf "$work"
mkdir -p "$home/data" "$home/config" "$home/state" "$home/runtime" "$program"
chmod 700 "$home/runtime"
export VERDEL_HEADLESS=1
# /proc/self/exe names the link's target: the program itself is linked hard (or copied).
ln -f "$game" "$program/verdel" 2>/dev/null || cp "$game" "$program/verdel"
for entry in "$(dirname "$game")"/*; do
  [ "$entry" -ef "$game" ] || ln -s "$entry" "$program/$(basename "$entry")"
done

place() { case "$1" in program/*) echo "$work/$1" ;; *) echo "$home/$1" ;; esac; }

failed=0
fail() {
  echo "player_start: $*"
  failed=1
}

# The environment of a run (its per-user folders) and its working folder.
environment=(XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state"
  XDG_RUNTIME_DIR="$home/runtime" HOME="$home")
working=$PWD

# run OUTPUT [WRAPPER...]: one start to the main menu (or as `ending` says); its exit code in `status`.
ending=(--quit-at-menu)
run() {
  local output=$1
  shift
  status=0
  (cd "$working" && exec env "${environment[@]}" timeout -s KILL 300 "$@" "$program/verdel" --headless \
    "${ending[@]}") >"$output" 2>&1 || status=$?
}
checked_ending=(--quit-at-menu)

exit_code=0 menu=1 other=
told=() not_told=() logs=() whole=() faults=() gone=() same=() read_only=() made=() no_home= killed_run=
for step in "$@"; do
  value=${step#*=}
  case "$step" in
    --start)
      run "$work/first.txt"
      [ "$status" = 0 ] || fail "the first start ended with $status: $(tail -5 "$work/first.txt")"
      rm -rf "$home/state"/* ;;
    --put=*)
      target=$(place "${value#*:}")
      mkdir -p "$(dirname "$target")" && cp "$fixtures/${value%%:*}" "$target" ;;
    --cut=*)
      target=$(place "$value")
      truncate -s $(($(stat -c %s "$target") / 2)) "$target" ;;
    --folder=*)
      target=$(place "$value")
      rm -rf "$target" && mkdir -p "$target" && echo "in the way" >"$target/inside" ;;
    --file=*)
      target=$(place "$value")
      rm -rf "$target" && mkdir -p "$(dirname "$target")" && echo "in the way" >"$target" ;;
    --remove=*) rm -f "$(place "$value")" ;;
    --nest=*)
      target=$(place "$value")
      mkdir -p "$(dirname "$target")"
      { printf '<?xml version="1.0"?>\r\n<root>'
        for _ in $(seq 1200); do printf '<a>'; done
        printf '<options music_volume="17"/>'
        for _ in $(seq 1200); do printf '</a>'; done
        printf '</root>\r\n'; } >"$target" ;;
    --fail=*)
      IFS=: read -r calls error rel <<<"$value"
      faults+=(-P "$(place "$rel")" -e "inject=$calls:error=$error") ;;
    --empty=*)
      target=$(place "$value")
      mkdir -p "$(dirname "$target")" && : >"$target" ;;
    --read-only=*)
      unshare -rm true 2>/dev/null || { echo "player_start: user namespaces are needed for this case"; exit 77; }
      mkdir -p "$(place "$value")" && read_only+=("$(place "$value")") ;;
    --running)
      mkdir -p "$home/runtime-other" "$home/state-other" && chmod 700 "$home/runtime-other"
      env XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_STATE_HOME="$home/state-other" \
        XDG_RUNTIME_DIR="$home/runtime-other" HOME="$home" \
        timeout -s KILL 300 "$program/verdel" --headless >"$work/other.txt" 2>&1 &
      other=$!
      # Past its single-instance check once its log names the per-user folders.
      for _ in $(seq 600); do
        grep -qs "product path" "$home/state-other/verdel/verdel.log" && break
        sleep 0.1
      done ;;
    --drop=*)
      IFS=: read -r pak archive name <<<"$value"
      source=$(readlink -f "$program/$archive")
      rm -rf "$work/unpacked" "$program/$archive"
      "$pak" list "$source" >"$work/listing.txt" || fail "cannot list $archive"
      while read -r entry _; do
        file=$work/unpacked/${entry//\\//}
        [ "$file" = "$work/unpacked/${name//\\//}" ] && continue
        mkdir -p "$(dirname "$file")" && "$pak" cat "$source" "$entry" >"$file" || fail "cannot take out $entry"
      done <"$work/listing.txt"
      "$pak" pack "$work/unpacked" "$program/$archive" >/dev/null || fail "cannot pack $archive" ;;
    --move=*) mkdir -p "$(dirname "$(place "${value#*:}")")" && mv "$(place "${value%%:*}")" "$(place "${value#*:}")" ;;
    --no-home=*)
      unshare -rm true 2>/dev/null || { echo "player_start: user namespaces are needed for this case"; exit 77; }
      no_home=$value
      [ "$value" = none ] || mkdir -p "$(place "$value")" ;;
    --quit-after=*) checked_ending=("$step") ;;
    --killed-run) killed_run=1 ;;
    --made=*) made+=("$value") ;;
    --exit=*) exit_code=$value ;;
    --menu) menu=1 ;;
    --no-menu) menu=0 ;;
    --told=*) told+=("$value") ;;
    --not-told=*) not_told+=("$value") ;;
    --log=*) logs+=("$value") ;;
    --whole=*) whole+=("$value") ;;
    --gone=*) gone+=("$value") ;;
    --same=*) same+=("$value") ;;
    *) echo "player_start: unknown step $step" >&2; exit 2 ;;
  esac
done
[ "$failed" = 0 ] || exit 1

# What the preparation left, to compare with after the run.
mkdir -p "$work/before"
for rel in "${whole[@]}"; do
  [ -f "$(place "$rel")" ] || { echo "player_start: no file $rel to keep whole"; exit 1; }
  mkdir -p "$(dirname "$work/before/$rel")" && cp "$(place "$rel")" "$work/before/$rel"
done

# Every entry below a folder with its size and time.
listing() { (cd "$(place "$1")" && find . -printf '%p %s %T@\n' | sort); }
for rel in "${same[@]}"; do
  mkdir -p "$work/listings/$rel" && listing "$rel" >"$work/listings/$rel/before"
done

wrapper=()
if [ ${#faults[@]} -gt 0 ]; then
  command -v strace >/dev/null || { echo "player_start: strace is needed for this case"; exit 77; }
  # LeakSanitizer cannot work under ptrace.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  wrapper=(strace -f -qq -o "$work/strace.txt" "${faults[@]}")
fi
mounts=
# Each folder bound onto itself, then made read-only, in a mount namespace of the run's own.
for folder in "${read_only[@]}"; do
  mounts+="mount --bind '$folder' '$folder' && mount -o remount,bind,ro '$folder' && "
done
# What enters the run's namespaces after the mounts: nothing more, or a root of its own.
enter=()
if [ -n "$no_home" ]; then
  # The run's root is the machine's, read-only, with the work folder writable in its place: a
  # write at the root fails there (and is told) rather than reaching the machine's root.
  root=$work/root
  mkdir -p "$root"
  mounts+="mount --rbind / '$root' && mount -o remount,bind,ro '$root' && mount --bind '$work' '$root$work' && "
  # Root in the namespace: the password database's entry of uid 0 is the account's.
  if [ "$no_home" != none ]; then
    echo "root:x:0:0:root:$(place "$no_home"):/bin/sh" >"$work/passwd"
    mounts+="mount --bind '$work/passwd' '$root/etc/passwd' && "
  fi
  environment=(-u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME XDG_STATE_HOME="$home/state"
    XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$work/tmp")
  working=$work/cwd
  mkdir -p "$work/cwd" "$work/tmp"
  ls -A / >"$work/root-before"
  enter=(unshare --root="$root" --wd="$working")
  # A uid of no account (the name services make up entries for root and nobody).
  [ "$no_home" = none ] && enter=(unshare -U --map-user=48151 --map-group=48151 --root="$root" --wd="$working")
fi
[ -n "$mounts" ] && wrapper=(unshare -rm sh -c "$mounts exec \"\$@\"" sh "${enter[@]}" "${wrapper[@]}")
if [ -n "$killed_run" ]; then
  # A run like the checked one, killed once its log names the per-user folders (its run folder
  # made): the folder stays behind.
  (cd "$working" && exec env "${environment[@]}" "${wrapper[@]}" "$program/verdel" --headless) \
    >"$work/killed.txt" 2>&1 &
  killed=$!
  for _ in $(seq 600); do
    grep -qs "product path" "$home/state/verdel/verdel.log" && break
    sleep 0.1
  done
  kill -KILL "$killed" 2>/dev/null
  wait "$killed" 2>/dev/null
  [ -n "$(ls -A "$work/tmp")" ] || fail "the killed run left no run folder to clear"
fi
ending=("${checked_ending[@]}")
run "$work/out.txt" "${wrapper[@]}"
if [ -n "$other" ]; then
  kill -0 "$other" 2>/dev/null || fail "the copy that ran first ended with the checked run"
  kill -TERM "$other" 2>/dev/null
  wait "$other"
fi
log=$home/state/verdel/verdel.log

[ "$status" = "$exit_code" ] || fail "the game ended with $status, not $exit_code"
reached=0
grep -q "Reached the main menu" "$log" 2>/dev/null && reached=1
[ "$reached" = "$menu" ] || fail "the main menu was$([ "$reached" = 1 ] || echo " not") reached"
# What the player was told: the message boxes and the message screen, one message a line.
grep -a "^\[message " "$work/out.txt" >"$work/told.txt"
for regex in "${told[@]}"; do
  count=$(grep -Eac -- "$regex" "$work/told.txt")
  [ "$count" = 1 ] || fail "the player was told /$regex/ $count times, not once"
done
for regex in "${not_told[@]}"; do
  grep -Eaq -- "$regex" "$work/told.txt" && fail "the player was told /$regex/"
done
# Files are named by their place under the game's data folder, never by the host's path.
grep -Faq -- "$home" "$work/told.txt" && fail "a message names the host path $home"
for regex in "${logs[@]}"; do
  grep -Eaq -- "$regex" "$log" 2>/dev/null || fail "no line of the log matches /$regex/"
done
for rel in "${whole[@]}"; do
  cmp -s "$work/before/$rel" "$(place "$rel")" || fail "$rel is not what it was"
done
for rel in "${gone[@]}"; do
  [ ! -e "$(place "$rel")" ] || fail "$rel is still there"
done
for rel in "${made[@]}"; do
  [ -f "$(place "$rel")" ] || fail "no file $rel after the run"
done
if [ -n "$no_home" ]; then
  [ -z "$(ls -A "$work/cwd")" ] || fail "the run wrote in its working folder: $(ls -A "$work/cwd")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the run left in its temporary folder: $(ls -A "$work/tmp")"
  ls -A / | diff "$work/root-before" - >/dev/null || fail "the run wrote at the root: $(ls -A / | diff "$work/root-before" -)"
fi
for rel in "${same[@]}"; do
  listing "$rel" | diff "$work/listings/$rel/before" - >"$work/listings/$rel/diff" ||
    fail "the files in $rel changed: $(cat "$work/listings/$rel/diff")"
done
if [ "$failed" != 0 ]; then
  echo "--- what the player was told:"; cat "$work/told.txt"
  echo "--- the game's output (last lines):"; tail -20 "$work/out.txt"
  echo "--- the log's errors:"; grep -ai "error\|cannot\|fail" "$log" 2>/dev/null | tail -20
  exit 1
fi
rm -rf "$work"
