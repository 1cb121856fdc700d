#!/usr/bin/env bash
# idle_menu_cpu.sh [GAME]: the game's CPU use, in percent of one core, over 10 s
# of its main menu standing idle in a window under Xvfb (goal: 1 % or less).
# Measured on one pinned core, in turns in the same session: before the window's
# frames were copied only where they changed and, without a graphics card,
# through SDL's software renderer, 0.6-1.6 % (mostly 1.1-1.5 %); after, 0.4-0.8 %.
# What remains is the loop's updates at the frame rate and its waits for events.
# GAME defaults to build/release/src/verdel/verdel; its archives lie beside it.
# A fresh player folder is used, so the first-run name dialog is answered first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$top/build/release/src/verdel/verdel}
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "needs $tool (apt-get install xvfb xdotool)" >&2
    exit 2
  fi
done
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid='' game_pid=''
# Ends a process of ours and waits for it: the game writes its settings and log into the folder
# as it ends, so the folder goes only once nothing writes into it any more.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  wait "$pid" 2>/dev/null || true
}
# A step that failed, said with the game's own output.
fail() {
  echo "$1; the game's output:" >&2
  cat "$work/game.out" >&2
  exit 1
}
cleanup() {
  stop "$game_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# A runtime folder of its own, so that another running copy's single-instance lock is not met.
mkdir -m 700 "$work/run"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
unset VERDEL_HEADLESS

"$game" >"$work/game.out" 2>&1 &
game_pid=$!
timeout 60 xdotool search --sync --name '^Verdel$' >/dev/null || fail "no game window came up within 60 s"
# Loading and the logo screen, then the name dialog of a new player (the
# window may be made again on the way, so it is looked up afterwards).
sleep 15
window=$(xdotool search --name '^Verdel$' | tail -1) || fail "the game's window went away"
xdotool mousemove --window "$window" 300 270 click 1 type --delay 50 Idle
xdotool key --window "$window" Return
# Out of every button's way, then let the menu settle.
xdotool mousemove --window "$window" 5 590
sleep 3

# The game must still run when it is measured: a game that ended tells no idle cost.
ticks() {
  awk '{print $14 + $15}' "/proc/$game_pid/stat" 2>/dev/null || fail "the game ended before it was measured"
}
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "idle main menu: %.1f%% of a core over 10 s\n", t * 100 / (hz * 10) }'
