#!/usr/bin/env bash
# Two sessions of the real client side by side in the local test world's hunting scenario, for
# DURATION seconds: one hunts (auto-hunt started with the H key once in the world), the other stands
# idle in the same world with auto-hunt off. Each runs under an Xvfb server of its own (the clicks and
# the key come from xdotool: the dummy video driver takes no outside input) against a fake game
# server of its own (the hunting one on the first listed server's port, the idle one on the base
# port), both with supplies that never run out so the run does not stop for want of potions.
# Once a minute, for each: resident memory, requests the fake server logged in that minute, and the
# frames presented with the median, 99th percentile and longest time from one presented frame to the
# next (bench/soak/frame_times.c, preloaded). At the end: memory after the warm-up and at the end.
#
#   bench/hunt_soak.sh [build folder]      (default: build)
#   DURATION=1800  seconds measured after the warm-up
#   WARMUP=300     seconds in the world before the memory mark the growth is counted from
#   GAME_PORT=7777 the game port the build points the client at (the idle session's server; the
#                  hunting session's answers on the first listed server's port, GAME_PORT + 10)
#   CPU=list       pin both clients to these cores with taskset (e.g. CPU=6,7)
#   KEEP=folder    keep the logs and samples there
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
build=$(cd "$build" && pwd)
duration=${DURATION:-1800}
warmup=${WARMUP:-300}
base_port=${GAME_PORT:-7777}

. "$top/tools/local-world.sh"
lw_begin hunt_soak tools/kovrane_fakegame
lw_need xdotool Xvfb cc
lw_keep_files() {
  cp "$1"/*.log "$1"/*.txt "$KEEP"/ 2>/dev/null
  for s in hunt idle; do cp "$1/$s/store/client.log" "$KEEP/$s.client.log" 2>/dev/null; done
}

cc -O2 -shared -fPIC -o "$work/frame_times.so" "$top/bench/soak/frame_times.c" -ldl

lw_content

# session name -> the fake server's port and the server-list key the client logs in to
declare -A port=([hunt]=$((base_port + 10)) [idle]=$base_port) key=([hunt]=z1 [idle]=test)
declare -A client display window
for s in hunt idle; do
  lw_fakegame "$s.fakegame" "${port[$s]}" --server-list 0 --hunt 1 --endless-supplies 1
done

start_client() {  # start_client SESSION
  local s=$1 run="$work/$1"
  lw_place "$run"
  printf 'tester\n127.0.0.1\n%s\n' "${key[$s]}" >"$run/prefs/last_login.txt"
  lw_xvfb "$s"
  display[$s]=$lw_display
  local -a pin=()
  [ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
  (cd "$run/store" && exec env DISPLAY="${display[$s]}" SDL_VIDEODRIVER=x11 "${lw_env[@]}" \
    LD_PRELOAD="$work/frame_times.so" KOVRANE_FRAME_TIMES="$work/$s.frames.txt" "${pin[@]}" "$lw_program" \
    -size 960 640 >"$work/$s.client.out.log" 2>&1) &
  client[$s]=$!
  lw_pids+=("${client[$s]}")
}

x() { lw_x "${display[$1]}" "${@:2}"; }
enter_world() {  # enter_world SESSION: log in, open the character list, start the game
  window[$1]=$(lw_window "${display[$1]}" "$work/$1.client.out.log")
  lw_enter_world "${display[$1]}" "${window[$1]}" "$work/$1.fakegame.log"
}

start_client hunt
start_client idle
enter_world hunt
enter_world idle
sleep 5  # the map and the first snapshots
x hunt key h
for _ in $(seq 100); do grep -q '^event autohunt on consented' "$work/hunt.fakegame.log" && break; sleep 0.1; done
grep -q '^event autohunt on consented' "$work/hunt.fakegame.log" ||
  { echo "auto-hunt did not start (the H key did not reach the hunting client)" >&2; exit 1; }
echo "load at the start: $(uptime)"

requests() { grep -c '^request ' "$1" || true; }
start=$(date +%s)
declare -A last_requests=([hunt]=$(requests "$work/hunt.fakegame.log") [idle]=$(requests "$work/idle.fakegame.log"))
declare -A frame_lines=([hunt]=0 [idle]=0)
: >"$work/samples.txt"
total=$((warmup + duration))
while [ $(($(date +%s) - start)) -lt "$total" ]; do
  sleep 60
  t=$(($(date +%s) - start))
  for s in hunt idle; do
    kill -0 "${client[$s]}" 2>/dev/null || { echo "$s: the client ended: $(tail -n 5 "$work/$s.client.out.log")" >&2; exit 1; }
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/${client[$s]}/status")
    n=$(requests "$work/$s.fakegame.log")
    kills=$(grep -c '^event kill' "$work/$s.fakegame.log" || true)
    # The client's own minute of frames that ended since the last sample (its minutes run from its start).
    lines=$(wc -l <"$work/$s.frames.txt" 2>/dev/null || echo 0)
    frames="- - - -"
    [ "$lines" -gt "${frame_lines[$s]}" ] && frames=$(tail -n1 "$work/$s.frames.txt" | cut -d' ' -f2-)
    frame_lines[$s]=$lines
    echo "$t $s $rss $((n - last_requests[$s])) $kills $frames" >>"$work/samples.txt"
    last_requests[$s]=$n
  done
done

echo "auto-hunt lines of the hunting session's server: $(grep '^event autohunt' "$work/hunt.fakegame.log" | sort | uniq -c | tr -s ' \n' ' ')"
awk -v warmup="$warmup" '
  BEGIN { printf "%6s %-5s %8s %8s %6s %7s %7s %7s %8s\n", "s", "", "RSS MB", "req/min", "kills", "frames", "p50 ms", "p99 ms", "max ms" }
  {
    printf "%6d %-5s %8.1f %8d %6d %7s %7s %7s %8s\n", $1, $2, $3 / 1024, $4, $5, $6, $7, $8, $9
    if ($1 < warmup) next
    if (!($2 in first)) { first[$2] = $3; firstT[$2] = $1 }
    lastR[$2] = $3; lastT[$2] = $1; if ($3 > top[$2]) top[$2] = $3
    req[$2] += $4; n[$2]++
    if ($8 != "-") { m[$2]++; p99[$2, m[$2]] = $8 }
  }
  END {
    for (s in first) {
      k = m[s]
      for (i = 2; i <= k; i++) for (j = i; j > 1 && p99[s, j - 1] > p99[s, j]; j--) { x = p99[s, j]; p99[s, j] = p99[s, j - 1]; p99[s, j - 1] = x }
      hourly = lastT[s] > firstT[s] ? (lastR[s] - first[s]) / 1024 * 3600 / (lastT[s] - firstT[s]) : 0
      printf "%s: RSS %.1f MB at %d s, %.1f MB at %d s: growth %+.1f MB (%+.2f MB an hour; highest %.1f MB); %.0f requests a minute;",
        s, first[s] / 1024, firstT[s], lastR[s] / 1024, lastT[s], (lastR[s] - first[s]) / 1024, hourly, top[s] / 1024,
        req[s] / n[s]
      if (k) printf " p99 frame gap by minute: median %.1f ms, worst %.1f ms", p99[s, int((k + 1) / 2)], p99[s, k]
      printf "\n"
    }
  }' "$work/samples.txt"
