#!/usr/bin/env bash
# Screenshots of what a new player meets first, at 1280 x 720 (or W H given
# as SIZE="W H"): the main menu, the profile screen, the Free Play set-up, the
# control options, a game with its HUD, its perk panel and its Esc menu.
# Runs the built game headless (BUILD=dir, default build/) on its sample data
# with a scratch application-data folder, so nothing is written into the
# player's own folder. Usage: scripts/screenshots.sh [OUTDIR]  (default shots/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build}"
out="${1:-shots}"
size="${SIZE:-1280 720}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home"

# run NAME FRAMES INPUT [more game options]: one headless run, its last frame
# written as OUTDIR/NAME.png and its log as OUTDIR/NAME.log.
run() {
  local name=$1 frames=$2 input=$3
  shift 3
  printf '%s\n' "$input" > "$work/$name.txt"
  # shellcheck disable=SC2086
  "$build/korvane" -w -res $size --headless --frames "$frames" --frame-time 0.0166667 --seed 7 \
    --data "$build/data" --home "$home" --input "$work/$name.txt" --screenshot "$out/$name.png" --log "$@" \
    > "$out/$name.log" 2>&1 || { echo "$name: the game exited with status $? (see $out/$name.log)"; exit 1; }
  echo "$out/$name.png"
}

# The profile "Tester" made on the profile screen (Select Profile Class, New
# Profile), shown there and then on the main menu.
run profile 200 "0 mouse move 1270 10
20 key tap down
25 key tap down
30 key tap down
35 key tap down
40 key tap enter
70 key tap enter
100 text Tester
110 key tap enter"
run mainmenu 60 "0 mouse move 1270 10"
# Single Player, Free Play (a screen opened from the keyboard has its first
# item focused).
run freeplay 90 "0 mouse move 1270 10
20 key tap enter
50 key tap enter"
# Options, Control.
run control 90 "0 mouse move 1270 10
10 key tap up
15 key tap up
20 key tap enter
50 key tap enter"
# A Free Play game: the HUD after 5 s; the perk panel after the first level
# (Space, the key that pauses for a perk); the Esc menu.
printf '0 player hero 0 0\n0 xp 30000\n' > "$work/levelup.txt"
run game 300 "0 mouse move 900 300" --start freeplay
run perkpanel 330 "0 mouse move 900 300
300 key down space" --start freeplay --scene "$work/levelup.txt"
run escmenu 330 "0 mouse move 900 300
300 key tap escape" --start freeplay
