#!/usr/bin/env bash
# The README's run of the local test world played as a player plays it, under Xvfb with xdotool: the
# world of tools/run-local.sh (generated content, content server, HTTPS CDN, the fake game server with
# its hunting scenario and wide inventory, the fake world's ordinary supplies), then log in as tester,
# enter with the first character, walk, kill a monster (T targets the nearest), pick up what lies on the
# ground (found by the pointer's pick-up cursor), open and close the bag (Ctrl+E) and the status window
# (Ctrl+S), and start auto-hunt (H) and leave it running.
#
# It reports, from the fake server's log (the "event ..." lines) and the client's client.log, with /proc
# for memory: kills and pick-ups, potions and food used, HP/PP/SP and the bag at the end (the server's
# last "event vitals" line), resident memory 5 minutes into the hunt and at its end, and whether and when
# the hunt stopped (the client switches auto-hunt off on the server when it stops a run).
#
#   tools/play-through.sh [minutes] [build folder]   (30 minutes of hunting unless told; 0.5 is 30 s)
#   OUT=folder      logs, samples and the report (out/playthrough unless told; emptied first)
#   GAME_PORT=7777  the game port the build points the client at
#   KOVRANE_FAKEGAME_ARGS  switches added to the fake server's own, as for tools/run-local.sh
#
# As root (or with user namespaces) it runs in a network namespace of its own, so its servers' ports
# never meet those of another local world on the machine; otherwise the game port must be free.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build=${2:-$top/build}
build=$(cd "$build" && pwd)
out=${OUT:-$top/out/playthrough}
game_port=${GAME_PORT:-7777}

if [ -z "${PLAY_THROUGH_NETNS:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
  ns=(unshare -n)
  [ "$(id -u)" -ne 0 ] && ns=(unshare -rn)
  if "${ns[@]}" true 2>/dev/null; then
    exec "${ns[@]}" env PLAY_THROUGH_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
  fi
fi

hunt_s=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60 + 0.5); if (s < 1) exit 1; print s }') ||
  { echo "minutes must be a positive number" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"
report="$out/report.txt"

. "$top/tools/local-world.sh"
lw_begin play_through tools/kovrane_fakegame tools/kovrane_cdnserver
lw_need xdotool Xvfb cc
lw_keep_files() {
  cp "$1"/*.log "$1"/*.txt "$KEEP"/ 2>/dev/null
  mkdir -p "$KEEP/store"
  cp "$1/client/store/client.log" "$KEEP/store/" 2>/dev/null
}
export KEEP=$out

cc -O2 -o "$work/cursor_image" "$top/tools/cursorcheck/cursor_image.c" -lX11 -lXfixes ||
  { echo "the cursor probe needs the X11 and XFIXES headers (libx11-dev, libxfixes-dev)" >&2; exit 1; }
cc -O2 -o "$work/window_shot" "$top/tools/playthrough/window_shot.c" -lX11 -lm ||
  { echo "the window shot needs the X11 headers and stb (libx11-dev, libstb-dev)" >&2; exit 1; }

say() { echo "$*" | tee -a "$report"; }
log=$work/fakegame.log
count() { grep -c "$1" "$log" 2>/dev/null || true; }

lw_content
# shellcheck disable=SC2086  # the switches are words, as in run-local.sh
# Its values and bag are logged every 2 s, so the end's are fresh.
lw_fakegame fakegame "$game_port" --hunt 1 --inventory wide ${KOVRANE_FAKEGAME_ARGS:-} --vitals-every 2
lw_xvfb client
export DISPLAY=$lw_display
lw_place "$work/client"
lw_cdn >/dev/null
(cd "$work/client/store" && exec env SDL_VIDEODRIVER=x11 "${lw_env[@]}" "$lw_program" -size 960 640 \
  >"$work/client.out.log" 2>&1) &
client=$!
lw_pids+=("$client")
echo "logs while it runs: $work (copied to $out at the end)"
window=$(lw_window "$DISPLAY" "$work/client.out.log")
x() { lw_x "$DISPLAY" "$@"; }
alive() { kill -0 "$client" 2>/dev/null || { say "FAULT: the client ended: $(tail -n 5 "$work/client.out.log")"; exit 1; }; }

# The pointer's cursor at a window pixel: default, attack, talk, pickup or other (the generated cursor
# pictures carry their number in their colour; tools/cursor-check.sh has the ranges).
cursor_at() {
  x mousemove --window "$window" "$1" "$2"
  sleep 0.06
  local n
  read -r n _ < <("$work/cursor_image") || { echo none; return; }
  if [ "$n" -ge 0 ] && [ "$n" -le 11 ]; then echo default
  elif [ "$n" -ge 76 ] && [ "$n" -le 81 ]; then echo attack
  elif [ "$n" -eq 75 ]; then echo talk
  elif [ "$n" -ge 25 ] && [ "$n" -le 29 ]; then echo pickup
  else echo other; fi
}
# The first point of a sweep round the own character (the middle of the window) showing the cursor.
find_cursor() {
  local want=$1 y xx
  for y in $(seq 160 24 520); do
    for xx in $(seq 240 24 720); do
      [ "$(cursor_at "$xx" "$y")" = "$want" ] && { echo "$xx $y"; return 0; }
    done
  done
  return 1
}

t_start=$(date +%s)
lw_enter_world "$DISPLAY" "$window" "$log"
say "entered the world in $(($(date +%s) - t_start)) s (log-in, server list, character list)"
sleep 6  # the map, its pictures and the first snapshots
alive

# Walk: a click on bare ground a few cells from the character.
steps0=$(count '^event step ')
walked=0
for p in "600 400" "360 400" "600 240" "360 240" "480 460"; do
  read -r px py <<<"$p"
  [ "$(cursor_at "$px" "$py")" = default ] || continue
  x mousemove --window "$window" "$px" "$py" click 1
  if lw_wait_line "$log" '^event step ' 5 && [ "$(count '^event step ')" -gt "$steps0" ]; then walked=1; break; fi
done
sleep 2
say "walk: $([ $walked = 1 ] && echo "$(($(count '^event step ') - steps0)) steps taken by the server" || echo "FAILED (no step reached the server)")"

# Kill: T targets the nearest monster on screen, and the character walks up and attacks until it falls.
kills0=$(count '^event kill ')
for _ in 1 2 3; do
  x key t
  for _ in $(seq 100); do [ "$(count '^event kill ')" -gt "$kills0" ] && break; sleep 0.2; done
  [ "$(count '^event kill ')" -gt "$kills0" ] && break
done
if [ "$(count '^event kill ')" -gt "$kills0" ]; then
  say "kill: $(grep '^event kill ' "$log" | tail -n1 | cut -d' ' -f3) fell after $(count '^request 3 ') attack requests; $(grep -c '^event drop ' "$log" || true) drops"
else
  say "kill: FAILED (no monster fell within 60 s of T)"
fi
sleep 1.5
alive

# Pick up: a click where the pointer turns into the pick-up cursor (the drop beside the body, or the
# world's own floor item and money).
picks0=$(count '^event pickup ')
picked=0
for _ in 1 2 3; do
  if at=$(find_cursor pickup); then
    read -r px py <<<"$at"
    x mousemove --window "$window" "$px" "$py" click 1
    for _ in $(seq 50); do [ "$(count '^event pickup ')" -gt "$picks0" ] && break; sleep 0.2; done
    [ "$(count '^event pickup ')" -gt "$picks0" ] && { picked=1; break; }
  fi
done
say "pick-up: $([ $picked = 1 ] && echo "$(grep '^event pickup ' "$log" | tail -n1)" || echo "FAILED (no pick-up cursor found, or the click took nothing)")"
x mousemove --window "$window" 480 600

# The bag and the status window, each opened and closed again, with a shot of the window before, while
# open and after: a side panel changes a good part of the view, the world's own motion little.
shot() { "$work/window_shot" "$window" "$out/$1.png" ${2:+"$out/$2.png"} || echo "?"; }
open_and_close() {  # open_and_close NAME KEY
  shot "$1-before" >/dev/null
  x key "$2"
  sleep 2
  local open closed verdict
  open=$(shot "$1-open" "$1-before")
  x key "$2"
  sleep 1.5
  closed=$(shot "$1-closed" "$1-before")
  verdict=$(awk -v o="$open" -v c="$closed" 'BEGIN { print (o >= 0.08 && c < o / 2) ? "opened and closed" : "NOT SEEN to open and close" }')
  say "$1 ($2): $verdict (changed share of the view while open $open, after closing $closed; $out/$1-open.png)"
}
open_and_close bag ctrl+e
open_and_close status ctrl+s
alive

# Auto-hunt until the time is up.
x key h
lw_wait_line "$log" '^event autohunt on consented' 10 || { say "FAULT: auto-hunt did not start (no consent in the server's log)"; exit 1; }
hunt0=$(date +%s)
line_at_hunt=$(wc -l <"$log")
say "auto-hunt on; hunting for $hunt_s s"

since() { tail -n +"$((line_at_hunt + 1))" "$log"; }
rss() { awk '/^VmRSS:/{print $2}' "/proc/$client/status"; }
used() { since | grep -c "^event use [0-9]* $1\$" || true; }
: >"$work/samples.txt"
stopped_at=""
rss5=""
next_sample=0
while :; do
  t=$(($(date +%s) - hunt0))
  [ "$t" -ge "$hunt_s" ] && break
  alive
  if [ -z "$stopped_at" ] && since | grep -q '^event autohunt off'; then
    stopped_at=$t
    say "the hunt STOPPED at $((t / 60)) min $((t % 60)) s: $(since | grep -A1 '^event autohunt off' | head -n2 | tr '\n' ' ')"
  fi
  if [ "$t" -ge "$next_sample" ]; then
    r=$(rss)
    [ -z "$rss5" ] && [ "$t" -ge 300 ] && rss5="$r $t"
    echo "$t $r $(since | grep -c '^event kill ' || true) $(($(used 901) + $(used 902))) $(used 903) $(used 904)" \
      >>"$work/samples.txt"
    next_sample=$((next_sample + 10))
  fi
  sleep 2
done
alive
rss_end=$(rss)
shot end >/dev/null
t_end=$(($(date +%s) - hunt0))
[ -z "$rss5" ] && [ "$t_end" -ge 300 ] && rss5="$rss_end $t_end"
echo "$t_end $rss_end" >>"$work/samples.txt"

vitals=$(grep '^event vitals ' "$log" | tail -n1 | cut -d' ' -f3- || true)
say ""
say "after $((t_end / 60)) min $((t_end % 60)) s of auto-hunt:"
say "  kills in the hunt: $(since | grep -c '^event kill ' || true) (pick-ups $(since | grep -c '^event pickup ' || true), drops $(since | grep -c '^event drop ' || true))"
say "  potions used in the hunt: HP $(($(used 901) + $(used 902))) (small $(used 901), big $(used 902)), PP $(used 903), SP food $(used 904)"
[ -n "$vitals" ] || vitals='none: the fake server logged no "event vitals" line'
say "  at the end (the server's values, at most 2 s old): $vitals"
if [ -n "$rss5" ]; then
  read -r r5 t5 <<<"$rss5"
  say "  RSS at $((t5 / 60)) min $((t5 % 60)) s: $((r5 / 1024)) MiB; at the end: $((rss_end / 1024)) MiB ($(awk -v a="$r5" -v b="$rss_end" 'BEGIN{printf "%+.1f", (b - a) / 1024}') MiB)"
else
  say "  RSS at the end: $((rss_end / 1024)) MiB (the hunt was shorter than 5 min: no 5-minute mark)"
fi
switches=$(since | grep '^event autohunt' | sort | uniq -c | awk '{ c = $1; $1 = ""; s = s (s == "" ? "" : ",") $0 " x" c } END { print s }' || true)
say "  auto-hunt switches on the server since the hunt's start:${switches:- none}"
if [ -n "$stopped_at" ]; then
  say "  the hunt stopped: first at $((stopped_at / 60)) min $((stopped_at % 60)) s"
else
  say "  the hunt never stopped"
fi
clog=$work/client/store/client.log
say "  client.log: $(grep -c . "$clog" || true) lines: $(grep -c '^\[gate\]' "$clog" || true) gate, $(grep -ci 'error\|fail' "$clog" || true) with error or fail, $(grep -c '^\[stall\]' "$clog" || true) stalls (the longest loop $(sed -n 's/^\[stall\].*the loop took \([0-9]*\) ms.*/\1/p' "$clog" | sort -n | tail -n1) ms; the last: $(grep '^\[stall\]' "$clog" | tail -n1 | sed 's/.*| //' || true))"
say "  the machine's load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
say "samples (s, RSS KiB, kills, HP potions, PP potions, food): $out/samples.txt; the view at the end: $out/end.png"
