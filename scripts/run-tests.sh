#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UBSan) and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
build="${BUILD_DIR:-$here/build-test}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=ON
cmake --build "$build" -j"${JOBS:-$(nproc)}"
cd "$build"
# Rendering tests need an X server; use a virtual one when there is no display.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
fi
exec ctest --output-on-failure -j"${JOBS:-$(nproc)}" "$@"
