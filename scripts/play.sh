#!/usr/bin/env bash
# The play command: installs what the desktop game needs, builds it (release) and opens its window.
# Arguments go to the game: scripts/play.sh [--seed N] [--assets DIR] [--height H] ...
# Without a display it says how to run it under a virtual one instead of failing obscurely.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -DQUILLOWEN_DESKTOP=ON >/dev/null
cmake --build --preset release -j"$jobs" --target quillowen-desktop
game=build/release/desktop/quillowen
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The game is built ($game), but this machine has no display to open its window on." >&2
  echo "Run it under a virtual display, for example (screenshots show what it draws):" >&2
  echo "  xvfb-run -s \"-screen 0 1280x720x24\" $game --exit-after 10 --screenshot 9:menu.png" >&2
  echo "(apt-get install xvfb xauth provides xvfb-run)" >&2
  exit 3
fi
exec "$game" "$@"
