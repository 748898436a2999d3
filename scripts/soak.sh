#!/usr/bin/env bash
# Plays every game type with the test player (--bot) and random seeds, one
# game after another, in the ASan build, until MINUTES (default 30) are spent.
# Stops at the first crash, sanitizer report, hang (no frame for 30 s) or
# error line in the log, and prints the seed and the command line that
# reproduce it; at the end prints the games, frames and game types played.
# King of the Hill is played online (its hill is kept only there): a host
# and a client on this machine, both checked.
#   scripts/soak.sh [MINUTES]      (BUILD_DIR, default build-test;
#                                  SOAK_FRAMES, the most frames of one game,
#                                  default 2400, so that every type gets its
#                                  turn on a slow machine)
#   scripts/soak.sh --online [MINUTES]   four players in one online game for
#                                  MINUTES (default 10), each losing one
#                                  received datagram in twenty: the
#                                  online.GameFlow soak test, run longer
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build-test}"
if [ "${1:-}" = "--online" ]; then
  minutes="${2:-10}"
  test_bin="$build/tests/test_online"
  if [ ! -x "$test_bin" ]; then
    echo "soak: $test_bin not found; build it first" >&2
    exit 2
  fi
  export LP_NUM_THREADS="${LP_NUM_THREADS:-2}" KORVANE_TEST=1 KORVANE_SOAK_SECONDS=$((minutes * 60))
  cd "$build" && exec "$test_bin" --gtest_filter='GameFlow.FourPlayersOverALossyNetwork'
fi
minutes="${1:-30}"
bin="$build/korvane"
scripts="$here/tests/playthrough/data"
if [ ! -x "$bin" ]; then
  echo "soak: $bin not found; build it first (scripts/run-tests.sh builds build-test)" >&2
  exit 2
fi
export ALSOFT_DRIVERS=null
# One game at a time, but the rasteriser need not take every core.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Game type, input script, frame cap, extra arguments (the play-through rows).
games=(
  "tutorial|tutorial.txt|16000|"
  "mission 0|mission0.txt|9000|"
  "survival|survival.txt|12000|"
  "free play|freeplay.txt|9000|"
  "barricade|barricade.txt|12000|"
  "king of the hill|koth_online.txt|12000|online"
  "local co-op|coop.txt|12000|"
  "custom level|custom.txt|6000|"
)
# Log lines that tell of a fault (sound and the ALSA probe aside).
errors='\(\): Failed|cannot|could not|Scene: line|Input script line|[Ee]rror'
benign='^ALSA lib|^AL lib|Sound_Init\(\): Failed'
# A fresh home has no save files and its online id no cloud copies yet: a
# cloud copy's zero-byte report is the first start only where the same run
# found that file missing at home too.
first_start() {
  awk '/^\.\.\.Could not read: /{n=$0; sub(/.*\//,"",n); missing[n]=1}
       /^\.\.\.Error: .* has zero-byte length$/ && missing[$2] {next} {print}' "$1"
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A copy of the sample data and of the program, so that a rebuild while the
# soak runs changes nothing under a game.
cp -r "$build/data" "$work/data"
cp "$bin" "$work/korvane"
bin="$work/korvane"
end=$((SECONDS + minutes * 60))
played=0
frames=0
declare -A kinds=()

fail() {
  echo "soak: $1 in $2 (seed $3); to reproduce:" >&2
  echo "  $4" >&2
  echo "  (log: $5)" >&2
  tail -n 30 "$5" >&2
  echo "soak: $played games, $frames frames before the fault" >&2
  trap - EXIT
  exit 1
}

# One program's end: a hang, a sanitizer report, a bad exit status or an
# error line stops the soak.
check() {
  local kind="$1" seed="$2" cmd="$3" log="$4" rc="$5" hung="$6"
  cp "$log" "$here/soak-last.log"
  ((hung)) && fail "a hang (no frame for 30 s)" "$kind" "$seed" "$cmd" "$here/soak-last.log"
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" &&
    fail "a sanitizer report" "$kind" "$seed" "$cmd" "$here/soak-last.log"
  ((rc != 0)) && fail "exit status $rc" "$kind" "$seed" "$cmd" "$here/soak-last.log"
  if first_start "$log" | grep -vE "$benign" | grep -v '^Bot: ' | grep -qE "$errors"; then
    fail "an error line ($(first_start "$log" | grep -vE "$benign" | grep -v '^Bot: ' | grep -m1 -E "$errors"))" \
      "$kind" "$seed" "$cmd" "$here/soak-last.log"
  fi
}

while ((SECONDS < end)); do
  for g in "${games[@]}"; do
    ((SECONDS < end)) || break
    IFS='|' read -r kind script cap extra <<<"$g"
    ((cap > ${SOAK_FRAMES:-2400})) && cap=${SOAK_FRAMES:-2400}
    [ -f "$scripts/$script" ] || continue
    seed=$(( (RANDOM << 15 | RANDOM) ))
    home="$work/home-$played"
    log="$work/game-$played.log"
    cmd="$bin --headless --frame-time 0.0166667 --seed $seed --log -res 640 360 --frames $cap \
--input $scripts/$script --bot $seed --home $home --data $work/data"
    # An online game: this program hosts, a second one joins as the client.
    peer_cmd=""
    peer_log="$work/game-$played-client.log"
    if [ "$extra" = "online" ]; then
      online="--realtime --discovery local --lobby-dir $work/lobbies-$played"
      peer_cmd="${cmd/--seed $seed/--seed $((seed + 1))} $online --persona Bob --start join"
      peer_cmd="${peer_cmd/--home $home/--home $home-client}"
      peer_cmd="${peer_cmd/--bot $seed/--bot $((seed + 1))}"
      cmd="$cmd $online --persona Alice --start lobby:12:2"
      # shellcheck disable=SC2086
      $peer_cmd >"$peer_log" 2>&1 &
      peer_pid=$!
    elif [ -n "$extra" ]; then
      cmd="$cmd $extra"
    fi
    # shellcheck disable=SC2086
    $cmd >"$log" 2>&1 &
    pid=$!
    hung=0
    while kill -0 "$pid" 2>/dev/null; do
      sleep 2
      # The test player writes a heartbeat every 60 frames and after every
      # frame that ends a second or more after the last one: a log quiet for
      # 30 s is one frame that has not ended in that time.
      age=$(($(date +%s) - $(stat -c %Y "$log")))
      if ((age > 30)); then
        hung=1
        kill -ABRT "$pid" 2>/dev/null
        sleep 2
        kill -KILL "$pid" 2>/dev/null
        break
      fi
    done
    wait "$pid"
    rc=$?
    check "$kind" "$seed" "$cmd" "$log" "$rc" "$hung"
    if [ -n "$peer_cmd" ]; then
      # The client ends by its own script or frame cap; a hung one is killed
      # once the host is done.
      sleep 5
      peer_hung=0
      if kill -0 "$peer_pid" 2>/dev/null; then
        peer_hung=1
        kill -KILL "$peer_pid" 2>/dev/null
      fi
      wait "$peer_pid"
      check "$kind (client)" "$((seed + 1))" "$peer_cmd" "$peer_log" "$?" "$peer_hung"
      rm -rf "$home-client" "$work/lobbies-$played"
    fi
    f=$(sed -n 's/^Input script: .* played in \([0-9]*\) frames.*/\1/p' "$log" | tail -n 1)
    frames=$((frames + ${f:-0}))
    played=$((played + 1))
    kinds[$kind]=$((${kinds[$kind]:-0} + 1))
    echo "soak: $kind, seed $seed: $(grep -m1 '^Play: .* result' "$log" || echo 'no game line')"
    rm -rf "$home"
  done
done
rm -f "$here/soak-last.log"
echo "soak: clean after $minutes minutes: $played games, $frames frames"
for k in "${!kinds[@]}"; do echo "  $k: ${kinds[$k]}"; done
