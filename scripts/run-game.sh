#!/usr/bin/env bash
# Sets up, builds the game and its sample data, and starts it. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup-deps.sh"
build="${BUILD_DIR:-$here/build}"
# The game, its tools and data only; the tests build in build-test/.
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF -DKORVANE_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"
exec "$build/korvane" --data "$build/data" "$@"
