#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop game need.
# Usage: scripts/install-deps.sh [build|test|play|screens]   (default: test)
# screens: what scripts/screenshots.sh needs (the game and a virtual display).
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
  *) echo "usage: $0 [build|test|play|screens]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
