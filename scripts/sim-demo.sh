#!/usr/bin/env bash
# The game without a window: builds the headless simulator (release) and runs it on the demo
# script, showing its trace: every scene, sound, host call and setting as it happens.
# Usage: scripts/sim-demo.sh [SCRIPT] [simulator options...]   (default: tools/sim/examples/demo.sim)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
script=${1:-tools/sim/examples/demo.sim}
shift $(( $# > 0 ? 1 : 0 ))
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target quillowen-sim
echo "--- quillowen-sim --seed 1 $* $script"
status=0
build/release/tools/sim/quillowen-sim --seed 1 "$@" "$script" || status=$?
echo "--- exit status $status"
exit "$status"
