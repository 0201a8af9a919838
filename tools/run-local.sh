#!/usr/bin/env bash
# Installs what is missing, builds the client, writes the local test world's
# content and runs the client on it. Arguments go to the client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target torvanex kovrane_contentgen
store=${TORVANEX_STORE:-$top/out/store}
build/tools/kovrane_contentgen "$store"
export TORVANEX_STORE="$store"
export KOVRANE_PREFS=${KOVRANE_PREFS:-$top/out/prefs/}
mkdir -p "$KOVRANE_PREFS"
# Without a display the client still runs, headless.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}; fi
exec build/torvanex "$@"
