#!/usr/bin/env bash
# The test command: installs what the build and the tests need, then builds and runs the whole
# suite twice, optimised (release) and under AddressSanitizer + UBSan (asan: the desktop game and
# its window tests too, less the one whole-recipe window run too slow there; see CMakePresets.json),
# then builds the game for the browser (web, packing the release build's kits) and plays it in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-deps.sh web
jobs=$(nproc 2>/dev/null || echo 2)
scripts/check-format.sh
run_ctest() {
  # Display tests need an X server: give them a virtual one when there is no display.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest "$@"
  else
    ctest "$@"
  fi
}
for preset in release asan; do
  echo "=== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  run_ctest --preset "$preset" -j"$jobs"
done
echo "=== web"
cmake --preset web
cmake --build --preset web -j"$jobs"
ctest --preset web
echo "all tests passed (release, asan and web)"
