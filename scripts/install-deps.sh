#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop game need.
# Usage: scripts/install-deps.sh [build|test|play|screens|web]   (default: test)
# screens: what scripts/screenshots.sh needs (the game and a virtual display).
# web: the browser game and its tests (emscripten, chromium, node; playwright-core from npm).
set -euo pipefail
mode=${1:-test}
packages=(cmake g++ make pkg-config clang-format libgtest-dev libgmock-dev libbenchmark-dev)
# The art kit: rsvg-convert renders art/, Comfortaa sets its text, stb writes its JPEGs.
packages+=(librsvg2-bin fonts-comfortaa libstb-dev)
# The sound kit is spoken and encoded at build time, in every mode.
packages+=(espeak-ng libvorbis-dev)
case "$mode" in
  build) ;;
  test) packages+=(libsdl2-dev libsdl2-mixer-dev libstb-dev fonts-dejavu-core
                   libgl-dev libegl-dev libgles-dev libgl1-mesa-dri xvfb xauth xdotool openjdk-17-jdk-headless) ;;
  play) packages+=(libsdl2-dev libsdl2-mixer-dev libstb-dev fonts-dejavu-core
                   libgl-dev libegl-dev libgles-dev libgl1-mesa-dri) ;;
  screens) packages+=(libsdl2-dev libsdl2-mixer-dev libstb-dev fonts-dejavu-core
                      libgl-dev libegl-dev libgles-dev libgl1-mesa-dri xvfb xauth) ;;
  # npm comes with some node builds; Debian's own is added only when there is none.
  web) command -v npm >/dev/null 2>&1 || packages+=(npm)
       packages+=(emscripten chromium nodejs python3 dpkg-dev xz-utils libsdl2-dev libsdl2-mixer-dev
                  libstb-dev fonts-dejavu-core libgl-dev libegl-dev libgles-dev) ;;
  *) echo "usage: $0 [build|test|play|screens|web]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
web_tests() {
  # The browser tests' one npm package, as locked; it drives the chromium installed above.
  [ "$mode" = web ] || return 0
  local dir
  dir=$(cd "$(dirname "$0")/../web/tests" && pwd)
  [ -d "$dir/node_modules/playwright-core" ] || (cd "$dir" && npm ci --no-audit --no-fund --silent)
}
if [ ${#missing[@]} -eq 0 ]; then web_tests; exit 0; fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_tests
