#!/usr/bin/env bash
# CPU of the real client standing still in the local test world under Xvfb, by thread: the main thread,
# the renderer's threads (llvmpipe, Mesa's software GL, when the X server has no GPU) and the X server
# itself, as % of one core. The anchor is the same process on the login screen, measured first in the
# same run for the same time. The fake game server runs its hunting scenario; nobody hunts.
#
#   bench/world_cpu.sh [build folder]     (default: build)
#   DURATION=20   seconds measured on each screen
#   GAME_PORT=7777 the game port the build points the client at
#   PROGRAM=path  another torvanex to measure (e.g. an earlier build)
#
# The frame rate comes from the client's "[fps]" lines (-fps), one per 120 frames.
#
# As root (or with user namespaces) it runs in a network namespace of its own, so the game port is its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${WORLD_CPU_NETNS:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  ns=(unshare -n)
  [ "$(id -u)" -ne 0 ] && ns=(unshare -rn)
  if "${ns[@]}" true 2>/dev/null; then
    exec "${ns[@]}" env WORLD_CPU_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
  fi
fi
build=${1:-$top/build}
build=$(cd "$build" && pwd)
duration=${DURATION:-20}
game_port=${GAME_PORT:-7777}

. "$top/tools/local-world.sh"
lw_begin world_cpu tools/kovrane_fakegame
lw_need xdotool Xvfb
lw_content
lw_fakegame fakegame "$game_port" --hunt 1 --inventory wide
lw_xvfb client
export DISPLAY=$lw_display
lw_place "$work/client" "${PROGRAM:-$build/torvanex}"
(cd "$work/client/store" && exec env SDL_VIDEODRIVER=x11 "${lw_env[@]}" "$lw_program" -size 960 640 -fps \
  >"$work/client.out.log" 2>&1) &
client=$!
lw_pids+=("$client")
window=$(lw_window "$DISPLAY" "$work/client.out.log")

hz=$(getconf CLK_TCK)
# "tid name ticks" of every thread of the client, and the X server as one line.
ticks() {
  local t
  for t in /proc/"$client"/task/*; do
    echo "$(basename "$t") $(tr ' ' _ <"$t/comm") $(awk '{print $14 + $15}' "$t/stat")"
  done
  echo "x Xvfb $(awk '{print $14 + $15}' "/proc/$lw_xvfb_pid/stat")"
}
# measure LABEL: CPU % of one core over DURATION s: main thread, renderer threads (summed), X server, all.
fps_lines() { grep -c '^\[fps\]' "$work/client/store/client.log" || true; }
measure() {
  local f0 f1
  f0=$(fps_lines)
  ticks >"$work/a"
  sleep "$duration"
  ticks >"$work/b"
  f1=$(fps_lines)
  kill -0 "$client" 2>/dev/null || { echo "the client ended: $(tail -n 5 "$work/client.out.log")" >&2; exit 1; }
  join <(sort "$work/a") <(sort "$work/b") | awk -v hz="$hz" -v s="$duration" -v label="$1" -v main="$client" -v frames=$(((f1 - f0) * 120)) '
    { d = ($5 - $3) / hz / s * 100 }
    $1 == main { m += d; next }
    $2 ~ /^llvmpipe/ { r += d; next }
    $1 == "x" { x += d; next }
    { o += d }
    END { printf "%-7s main %5.1f %%  renderer threads %5.1f %%  other threads %4.1f %%  Xvfb %5.1f %%  about %d frames/s\n", label, m, r, o, x, frames / s
          print label, m > "/dev/stderr" }' 2>>"$work/main.txt"
}

sleep 2
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
measure login
lw_enter_world "$DISPLAY" "$window" "$work/fakegame.log"
sleep 8  # the map, its pictures and the first snapshots; the pointer then rests over the HUD's bottom row
lw_x "$DISPLAY" mousemove --window "$window" 480 600
measure world
awk '{ v[$1] = $2 } END { if (v["login"] > 0) printf "main thread: world / login = %.1f\n", v["world"] / v["login"] }' "$work/main.txt"
