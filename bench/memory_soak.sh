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

. "$top/tools/local-world.sh"
lw_begin memory_soak tools/kovrane_fakegame
lw_need xdotool Xvfb
lw_keep_files() { cp -r "$1"/*.log "$1"/samples.txt "$1"/client/store/client.log "$KEEP"/ 2>/dev/null; }

lw_content
lw_fakegame fakegame "$game_port"
lw_xvfb client
export DISPLAY=$lw_display
lw_place "$work/client"
(cd "$work/client/store" && exec env SDL_VIDEODRIVER=x11 "${lw_env[@]}" "$lw_program" -size 960 640 \
  >"$work/client.out.log" 2>&1) &
client=$!
lw_pids+=("$client")
window=$(lw_window "$DISPLAY" "$work/client.out.log")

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
lw_pids+=($!)

click() { lw_click "$DISPLAY" "$window" "$1" "$2"; }  # window pixels at 960 x 640
# Every step is a click on a button or a field (window pixels at 960 x 640): no Return or Escape,
# which on the login screen could open the quit question and answer it.
cycles=0
while [ "$(elapsed)" -lt "$duration" ] && kill -0 "$client" 2>/dev/null; do
  # The login screen: account and password, then the login button; the server list opens.
  lw_login "$DISPLAY" "$window"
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
