#!/usr/bin/env bash
# The mouse cursors of the real client under Xvfb, in the local test world: the client logs in
# (xdotool clicks), enters the world of the fake game server's hunting scenario, and the pointer
# sweeps the screen. At each point tools/cursorcheck/cursor_image.c asks the X server (XFIXES)
# which picture it shows as the pointer and with which hot spot. The generated cursor pictures
# carry their number in their colour, so the check knows the picture the client chose.
# Passes when the login screen shows a default cursor, the sweep finds the attack cursor over a
# monster and the default cursor over bare ground, and every hot spot is the one cursors.json gives.
#
#   tools/cursor-check.sh [build folder]     (default: build)
#   GAME_PORT=7777   the game port the build points the client at (the fake server takes it and the
#                    other ports of the server list)
#   KEEP=folder      keep the logs and the sweep's readings there
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
build=$(cd "$build" && pwd)
game_port=${GAME_PORT:-7777}

. "$top/tools/local-world.sh"
lw_begin cursor_check tools/kovrane_fakegame
lw_need xdotool Xvfb cc
lw_keep_files() { cp "$1"/*.log "$1"/*.txt "$1/client/store/client.log" "$KEEP"/ 2>/dev/null; }

cc -O2 -o "$work/cursor_image" "$top/tools/cursorcheck/cursor_image.c" -lX11 -lXfixes ||
  { echo "the cursor probe needs the X11 and XFIXES headers (libx11-dev, libxfixes-dev)" >&2; exit 1; }

lw_content
lw_fakegame fakegame "$game_port" --hunt 1
lw_xvfb client
export DISPLAY=$lw_display
lw_place "$work/client"
(cd "$work/client/store" && exec env SDL_VIDEODRIVER=x11 "${lw_env[@]}" "$lw_program" -size 960 640 \
  >"$work/client.out.log" 2>&1) &
client=$!
lw_pids+=("$client")
window=$(lw_window "$DISPLAY" "$work/client.out.log")
x() { lw_x "$DISPLAY" "$@"; }

# The hot spots cursors.json gives, "hx hy" by picture number.
mapfile -t hot < <(tr -d ' \n' <"$work/world/ui/cursor/cursors.json" | grep -o '{"hx":[0-9]*,"hy":[0-9]*}' |
  sed 's/[^0-9]*\([0-9]*\)[^0-9]*\([0-9]*\).*/\1 \2/')
kind() {  # the cursor range a picture number belongs to
  local n=$1
  if [ "$n" -ge 0 ] && [ "$n" -le 11 ]; then echo default
  elif [ "$n" -ge 76 ] && [ "$n" -le 81 ]; then echo attack
  elif [ "$n" -eq 75 ]; then echo talk
  elif [ "$n" -ge 25 ] && [ "$n" -le 29 ]; then echo pickup
  elif [ "$n" -ge 91 ] && [ "$n" -le 97 ]; then echo pointing
  else echo "other($n)"; fi
}
: >"$work/readings.txt"
bad_hot=0
probe() {  # probe X Y LABEL: move there, let a frame pass, read the pointer
  x mousemove --window "$window" "$1" "$2"
  sleep 0.06
  local r n hx hy
  r=$("$work/cursor_image") || { echo "the cursor probe failed" >&2; exit 1; }
  read -r n hx hy _ _ <<<"$r"
  local k=none
  if [ "$n" -ge 0 ]; then
    k=$(kind "$n")
    if [ "${hot[$n]:-}" != "$hx $hy" ]; then
      echo "hot spot of c$n is $hx,$hy, cursors.json says ${hot[$n]:-nothing}" >&2
      bad_hot=$((bad_hot + 1))
    fi
  fi
  echo "$3 $1 $2 $k $r" >>"$work/readings.txt"
}

probe 300 100 login
login=$(awk '$1 == "login" {print $4}' "$work/readings.txt")

lw_enter_world "$DISPLAY" "$window" "$work/fakegame.log"
sleep 6  # the map, its pictures and the first snapshots

# The sweep, round the own character in the middle of the screen, where the monsters roam.
for y in $(seq 120 32 540); do
  for xx in $(seq 200 32 760); do probe "$xx" "$y" world; done
done
kill -0 "$client" 2>/dev/null || { echo "the client ended: $(tail -n 5 "$work/client.out.log")" >&2; exit 1; }

echo "login screen: $login"
echo "world sweep ($(grep -c '^world' "$work/readings.txt") points):"
awk '$1 == "world" {print $4}' "$work/readings.txt" | sort | uniq -c
echo "attack cursor at (window pixels): $(awk '$1 == "world" && $4 == "attack" {printf "%s,%s ", $2, $3}' "$work/readings.txt" | cut -c1-200)"
ok=1
[ "$login" = default ] || { echo "FAIL: the login screen's pointer is $login, not the default cursor"; ok=0; }
grep -q '^world [0-9]* [0-9]* default ' "$work/readings.txt" || { echo "FAIL: no default cursor over the ground"; ok=0; }
grep -q '^world [0-9]* [0-9]* attack ' "$work/readings.txt" || { echo "FAIL: no attack cursor over a monster"; ok=0; }
[ "$bad_hot" -eq 0 ] || { echo "FAIL: $bad_hot readings with a hot spot other than cursors.json's"; ok=0; }
[ "$ok" -eq 1 ] && echo "PASS"
[ "$ok" -eq 1 ]
