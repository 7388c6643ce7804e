#!/usr/bin/env bash
# Builds SDL2 and SDL2_mixer for the browser (emscripten) from Debian's source packages, once, into
# a prefix that later builds reuse. Emscripten's own SDL ports are fetched from the internet at
# build time, which this project does not do; Debian's sources are signed and checked by apt.
# Usage: web/build-deps.sh PREFIX    (default: build/web-deps)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build/web-deps}
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
stamp=$prefix/.built-v1
[ -f "$stamp" ] && exit 0
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
jobs=$(( jobs > 8 ? 8 : jobs ))
work=$prefix/src
rm -rf "$work"/libsdl2* "$work"/build-mixer
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

# A private apt setup holding only the source list, so the machine's own lists stay as they are.
cat > "$work/apt/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_opts[@]}" update -qq
(cd "$work" && apt-get "${apt_opts[@]}" source -qq libsdl2 libsdl2-mixer >/dev/null)

sdl_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-2*' | head -n1)
mixer_src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-mixer-*' | head -n1)
[ -n "$sdl_src" ] && [ -n "$mixer_src" ] || { echo "web/build-deps.sh: sources not found" >&2; exit 1; }

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
emcmake cmake -S "$sdl_src" -B "$work/build-sdl" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_PTHREADS=OFF \
    -DSDL_TEST=OFF >"$work/sdl-configure.log"
cmake --build "$work/build-sdl" -j"$jobs" >"$work/sdl-build.log"
cmake --install "$work/build-sdl" >/dev/null
fi

emcmake cmake -S "$mixer_src" -B "$work/build-mixer" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    >"$work/mixer-configure.log"
cmake --build "$work/build-mixer" -j"$jobs" >"$work/mixer-build.log"
cmake --install "$work/build-mixer" >/dev/null
touch "$stamp"
echo "web dependencies built into $prefix"
