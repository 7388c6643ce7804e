#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop game need.
# Usage: scripts/install-deps.sh [build|test|play]   (default: test)
set -euo pipefail
mode=${1:-test}
packages=(cmake g++ make pkg-config clang-format libgtest-dev libgmock-dev libbenchmark-dev libstb-dev)
case "$mode" in
  build) ;;
  test) packages+=(libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev fonts-dejavu-core
                   libgl-dev libegl-dev libgles-dev libgl1-mesa-dri xvfb xauth xdotool openjdk-17-jdk-headless) ;;
  play) packages+=(libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libstb-dev fonts-dejavu-core
                   libgl-dev libegl-dev libgles-dev libgl1-mesa-dri) ;;
  *) echo "usage: $0 [build|test|play]" >&2; exit 2 ;;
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
