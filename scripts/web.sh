#!/usr/bin/env bash
# The game in a web browser: installs what it needs, builds the native game (its art and sound kits
# and placeholder pictures are packed for the browser), builds the web preset, and serves the page
# on 127.0.0.1 only.
# Usage: scripts/web.sh [PORT]   (default 8000); then open the printed address.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
case "$port" in
  ''|*[!0-9]*) echo "usage: $0 [PORT]" >&2; exit 2 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then echo "usage: $0 [PORT] (1 to 65535)" >&2; exit 2; fi
scripts/install-deps.sh web
jobs=$(nproc 2>/dev/null || echo 2)
jobs=$(( jobs > 8 ? 8 : jobs ))
cmake --preset release -DQUILLOWEN_DESKTOP=ON >/dev/null
cmake --build --preset release -j"$jobs" --target quillowen-desktop
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
echo "Quillowen in the browser: http://127.0.0.1:$port/   (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/web
