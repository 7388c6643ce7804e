#!/usr/bin/env bash
# Plays every end-to-end example script (tools/sim/examples/recipeN_end_to_end.sim, each with the
# seed of its "# Run:" line) in the real window under a virtual display, drawn with the art kit,
# and writes a screenshot of every screen to docs/screens/ as recipeN-<screen class>.png
# (recipeN-<screen class>-2.png for a screen's second showing). This is how the art is reviewed.
# Usage: scripts/screenshots.sh [recipeN ...]   (default: every recipe; JOBS=N limits the build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screens
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target quillowen-desktop
game=build/release/desktop/quillowen
out=docs/screens
mkdir -p "$out"

scripts=()
if [ $# -eq 0 ]; then
  scripts=(tools/sim/examples/recipe*_end_to_end.sim)
else
  for name in "$@"; do
    case "$name" in
      recipe[0-9]) scripts+=("tools/sim/examples/${name}_end_to_end.sim") ;;
      *) echo "usage: $0 [recipeN ...]" >&2; exit 2 ;;
    esac
  done
fi

for script in "${scripts[@]}"; do
  recipe=$(basename "$script" _end_to_end.sim)
  seed=$(sed -n 's/^# Run:.*--seed \([0-9][0-9]*\).*/\1/p' "$script" | head -n 1)
  if [ -z "$seed" ]; then
    echo "$script names no seed in its '# Run:' line" >&2
    exit 1
  fi
  rm -f "$out/$recipe"-*.png
  echo "=== $recipe (seed $seed)"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --seed "$seed" --script "$script" --fast --scene-shots "$out/$recipe-" >/dev/null
  ls "$out/$recipe"-*.png | sed 's/^/  /'
done
