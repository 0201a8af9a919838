#!/usr/bin/env bash
# Installs what is missing, builds the client, writes the local test world's
# content, starts the local content server and the fake game server, and runs
# the client against them. Arguments go to the client.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target torvanex kovrane_contentgen kovrane_contentserver kovrane_fakegame kovrane_cdnserver
# The content server serves the generated world; the client brings it into its storage folder.
world=$top/out/content
# The servers' logs are this run's alone; the client's own client.log (in the storage folder) runs on.
mkdir -p "$top/out"
: >"$top/out/contentserver.log"
: >"$top/out/fakegame.log"
: >"$top/out/cdnserver.log"
# KOVRANE_CONTENTGEN_ARGS passes the generator's switches (--gacha-kit-partial, --reveal-variant).
build/tools/kovrane_contentgen "$world" ${KOVRANE_CONTENTGEN_ARGS:-}
ln -sfn "$world/_assets" build/assets  # fonts and loading pictures beside the program
build/tools/kovrane_contentserver --root "$world" --port 8780 --log "$top/out/contentserver.log" >"$top/out/contentserver.port" &
server=$!
# The fake game server answers on the game port the build points the client at (7777 unless set otherwise)
# and on the other ports of the client's server list (7787 for the first server), so every listed server
# answers; it takes the README's account (tester / test1234) and lists its characters. KOVRANE_FAKEGAME_ARGS
# comes after the hunting world's own switches: it adds to them, and a switch given again there wins.
# shellcheck disable=SC2086  # the switches are words
build/tools/kovrane_fakegame --port "${KOVRANE_FAKEGAME_PORT:-7777}" --log "$top/out/fakegame.log" \
  --hunt 1 --inventory wide --bag-tools accepted ${KOVRANE_FAKEGAME_ARGS:-} >"$top/out/fakegame.port" &
game=$!
# The local CDN serves the same world over HTTPS (the start set, the index and the data pack come through it)
# with a certificate made here; the client trusts it through its CA-file setting, never by skipping checks.
tools/make-test-ca.sh "$top/out/ca" >/dev/null
build/tools/kovrane_cdnserver --root "$world" --cert "$top/out/ca/localhost.pem" --key "$top/out/ca/localhost.key" \
  --port "${KOVRANE_CDN_PORT:-8781}" --log "$top/out/cdnserver.log" >"$top/out/cdn.port" &
cdn=$!
export TORVANEX_TEST_CA_FILE="$top/out/ca/ca.pem" TORVANEX_TEST_CDN_PORT="${KOVRANE_CDN_PORT:-8781}"
trap 'kill $server $game $cdn 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^port ' "$top/out/contentserver.port" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 50); do grep -q '^k2 ' "$top/out/fakegame.port" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 50); do grep -q '^port ' "$top/out/cdn.port" 2>/dev/null && break; sleep 0.1; done
if ! kill -0 $game 2>/dev/null; then
  echo "the fake game server did not start (is a game port taken?): see $top/out/fakegame.log" >&2
  exit 1
fi
store=${TORVANEX_STORE:-$top/out/store}
export TORVANEX_STORE="$store"
export KOVRANE_PREFS=${KOVRANE_PREFS:-$top/out/prefs/}
mkdir -p "$KOVRANE_PREFS"
# Without a display the client still runs, headless.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy}; fi
build/torvanex "$@"
# A program update ends the client and starts the new build as a process of its own: the servers stay up while it runs.
program=$(readlink -f build/torvanex)
while (for p in /proc/[0-9]*; do [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] && exit 0; done; exit 1); do
  sleep 1
done
