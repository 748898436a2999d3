#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UBSan) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
build="${BUILD_DIR:-$here/build-test}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON
cmake --build "$build" -j"${JOBS:-$(nproc)}"
cd "$build"
# A failed test runs once more before it counts: the leak checker's own
# thread has crashed at a test program's exit on a heavily loaded machine
# after every check had passed. Both runs show in the output.
retry=(--repeat until-pass:2)
# Rendering tests need an X server; use a virtual one when there is no display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure "${retry[@]}" -j"${JOBS:-$(nproc)}" "$@"
fi
exec ctest --output-on-failure "${retry[@]}" -j"${JOBS:-$(nproc)}" "$@"
