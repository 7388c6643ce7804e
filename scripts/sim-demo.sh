#!/usr/bin/env bash
# Plays the game. Until the desktop game exists this runs the headless simulator on the demo
# script and shows its trace: every scene, sound, host call and setting as it happens.
# Usage: scripts/play.sh [SCRIPT] [simulator options...]   (default: tools/sim/examples/demo.sim)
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
