#!/usr/bin/env bash
# Memory of the real client over time: it runs under Xvfb against the local test world (content server
# and fake game server) and goes round the pre-game screens again and again, driven with xdotool
# clicks: log in on the login screen, the server list, the character screen, a new character's
# screen and back, back to the server list and to the login screen. Its resident set size is sampled every
# SAMPLE seconds; printed: RSS at 1 minute and at the end, and the growth between.
#
#   bench/memory_soak.sh [build folder]      (default: build)
#   DURATION=600   seconds in all (DURATION=60 for a short run: then the first sample after 20 s
#                  stands in for the 1-minute mark)
#   SAMPLE=5       seconds between samples
#   GAME_PORT=7777 the game port the build points the client at (the fake game server answers there)
#   KEEP=folder    keep the run's logs and samples there
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
build=$(cd "$build" && pwd)
duration=${DURATION:-600}
sample=${SAMPLE:-5}
game_port=${GAME_PORT:-7777}

for f in torvanex tools/kovrane_contentgen tools/kovrane_contentserver tools/kovrane_fakegame; do
  [ -x "$build/$f" ] || { echo "missing $build/$f: build the program and the tools first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed (apt-get install xdotool)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d /tmp/memory_soak.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp -r "$work"/*.log "$work"/samples.txt "$work"/store/client.log "$KEEP"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/kovrane_contentgen" "$work/world" >/dev/null
"$build/tools/kovrane_contentserver" --root "$work/world" --port 0 --log "$work/contentserver.log" >"$work/cs.port" &
pids+=($!)
"$build/tools/kovrane_fakegame" --port "$game_port" --log "$work/fakegame.log" >"$work/fg.port" &
game=$!
pids+=("$game")
for _ in $(seq 100); do grep -q '^port ' "$work/cs.port" 2>/dev/null && grep -q '^k2 ' "$work/fg.port" 2>/dev/null && break; sleep 0.1; done
content_port=$(awk '/^port /{print $2}' "$work/cs.port")
kill -0 "$game" 2>/dev/null || { echo "the fake game server did not start (is port $game_port taken?)" >&2; exit 1; }

exec 3>"$work/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/xvfb.display")"

mkdir -p "$work/program" "$work/store" "$work/prefs"
cp "$build/torvanex" "$work/program/"
ln -sfn "$work/world/_assets" "$work/program/assets"
(cd "$work/store" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy TORVANEX_STORE="$work/store" \
  KOVRANE_PREFS="$work/prefs/" TORVANEX_TEST_CONTENT_PORT="$content_port" \
  TORVANEX_APP_KEY=77777777777777777777777777777777 \
  "$work/program/torvanex" -size 960 640 >"$work/client.out.log" 2>&1) &
client=$!
pids+=("$client")

window=""
for _ in $(seq 300); do
  window=$(xdotool search --name TORVANEX 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the client's window did not come: $(tail -n 5 "$work/client.out.log")" >&2; exit 1; }

rss() { awk '/^VmRSS:/{print $2}' "/proc/$client/status"; }
start=$(date +%s)
elapsed() { echo $(($(date +%s) - start)); }
: >"$work/samples.txt"
(
  while kill -0 "$client" 2>/dev/null; do
    echo "$(($(date +%s) - start)) $(rss)" >>"$work/samples.txt"
    sleep "$sample"
  done
) &
pids+=($!)

x() { xdotool "$@" >/dev/null 2>&1 || true; }
click() { x mousemove --window "$window" "$1" "$2" click 1; }  # window pixels
keys() { x key --delay 30 "$@"; }
retype() { keys --repeat 16 BackSpace; x type --delay 30 "$1"; }

sleep 8  # the start set and the first frames
# The loading screen had a window of its own; the game's window is the one there now.
window=$(xdotool search --name TORVANEX 2>/dev/null | tail -n1 || true)
[ -n "$window" ] || { echo "the game's window did not come" >&2; exit 1; }
# Every step is a click on a button or a field (window pixels at 960 x 640): no Return or Escape,
# which on the login screen could open the quit question and answer it.
cycles=0
while [ "$(elapsed)" -lt "$duration" ] && kill -0 "$client" 2>/dev/null; do
  # The login screen: account and password, then the login button; the server list opens.
  click 480 240
  retype tester
  keys Tab
  retype test1234
  click 520 463
  sleep 4
  # The server list's enter button: the character screen opens.
  click 580 470
  sleep 4
  # The new character's screen and its back button.
  click 100 354
  sleep 2
  click 480 549
  sleep 2
  # The character screen's back button (the server list), the server list's back button (login).
  click 100 250
  sleep 2
  click 330 470
  sleep 2
  cycles=$((cycles + 1))
done
kill -0 "$client" 2>/dev/null || { echo "the client ended: $(tail -n 5 "$work/client.out.log")" >&2; exit 1; }

logins=$(grep -c '^event login' "$work/fakegame.log" || true)
mark=60
[ "$duration" -lt 120 ] && mark=20
awk -v mark="$mark" -v cycles="$cycles" -v logins="$logins" '
  { t[NR] = $1; r[NR] = $2 }
  END {
    for (i = 1; i <= NR; i++) if (t[i] >= mark) { a = i; break }
    if (!a) { print "too few samples"; exit 1 }
    printf "%d samples, %d rounds of the screens (the fake game server saw %d logins)\n", NR, cycles, logins
    printf "RSS at %3d s: %8.1f MB\n", t[a], r[a] / 1024
    printf "RSS at %3d s: %8.1f MB\n", t[NR], r[NR] / 1024
    max = 0; for (i = a; i <= NR; i++) if (r[i] > max) max = r[i]
    printf "growth:       %+8.1f MB (%+.2f MB a minute); highest after the mark %.1f MB\n",
      (r[NR] - r[a]) / 1024, (r[NR] - r[a]) / 1024 * 60 / (t[NR] - t[a]), max / 1024
  }' "$work/samples.txt"
