#!/usr/bin/env bash
# CPU use of the real client left idle on the login screen of the local test world: CPU seconds over
# wall seconds of the client process, measured for DURATION seconds after a warm-up, headless (dummy
# video driver) and under Xvfb, with and without "-saver".
#
#   bench/idle_cpu.sh [build folder]          (default: build)
#   DURATION=60   seconds measured per run
#   WARMUP=10     seconds from the start to the first sample (start-up, start set, first frames)
#   MODES="dummy xvfb dummy-saver"
#   ANCHOR=path   another build of torvanex (e.g. the unchanged program): measured in the same run,
#                 each mode as anchor then ours, so both see the same machine load
#   CPU=n         pin the clients to core n with taskset
#
# Prints one line per run and a table of CPU % (of one core) per mode. The Xvfb server's own CPU is
# printed beside the client's: presenting a frame costs it work too.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
build=$(cd "$build" && pwd)
duration=${DURATION:-60}
warmup=${WARMUP:-10}
modes=${MODES:-dummy xvfb dummy-saver}
anchor=${ANCHOR:-}

. "$top/tools/local-world.sh"
lw_begin idle_cpu
lw_content

# Each program runs from a folder of its own with the generated fonts and pictures beside it.
place() {  # place NAME BINARY -> prints the program path
  lw_place "$work/$1" "$2"
  echo "$lw_program"
}

ticks() {  # user + system clock ticks of a process
  awk '{print $14 + $15}' "/proc/$1/stat"
}

hz=$(getconf CLK_TCK)
declare -A result
run_one() {  # run_one LABEL PROGRAM MODE
  local label=$1 program=$2 mode=$3 run="$work/run.$1.$3"
  mkdir -p "$run/store" "$run/prefs"
  local -a env=(SDL_AUDIODRIVER=dummy "TORVANEX_STORE=$run/store" "KOVRANE_PREFS=$run/prefs/"
    "TORVANEX_TEST_CONTENT_PORT=$content_port" "TORVANEX_APP_KEY=77777777777777777777777777777777")
  local -a args=(-size 960 640)
  case $mode in
  dummy*) env+=(SDL_VIDEODRIVER=dummy) ;;
  xvfb*) lw_xvfb "$label.$mode"; xvfb_pid=$lw_xvfb_pid; env+=(SDL_VIDEODRIVER=x11 "DISPLAY=$lw_display") ;;
  esac
  case $mode in *saver) args+=(-saver) ;; esac
  local -a pin=()
  [ -n "${CPU:-}" ] && pin=(taskset -c "$CPU")
  (cd "$run" && exec env "${env[@]}" "${pin[@]}" "$program" "${args[@]}" >"$run/out.log" 2>&1) &
  local pid=$!
  lw_pids+=("$pid")
  sleep "$warmup"
  kill -0 "$pid" 2>/dev/null || { echo "$label $mode: the client ended early: $(tail -n 5 "$run/out.log")" >&2; exit 1; }
  local c0 x0=0 t0 c1 x1=0 t1
  c0=$(ticks "$pid"); [ "$mode" != "${mode#xvfb}" ] && x0=$(ticks "$xvfb_pid")
  t0=$(date +%s.%N)
  sleep "$duration"
  c1=$(ticks "$pid"); [ "$mode" != "${mode#xvfb}" ] && x1=$(ticks "$xvfb_pid")
  t1=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$mode" != "${mode#xvfb}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  local pct xpct
  pct=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", 100 * c / hz / (b - a)}')
  xpct=$(awk -v c=$((x1 - x0)) -v hz="$hz" -v a="$t0" -v b="$t1" 'BEGIN{printf "%.1f", 100 * c / hz / (b - a)}')
  result[$label,$mode]=$pct
  printf '%-7s %-12s client %6.2f CPU s / %5.1f wall s = %5s %%   (Xvfb %s %%)\n' "$label" "$mode" \
    "$(awk -v c=$((c1 - c0)) -v hz="$hz" 'BEGIN{print c / hz}')" "$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b - a}')" \
    "$pct" "$([ "$mode" != "${mode#xvfb}" ] && echo "$xpct" || echo -)"
}

ours=$(place ours "$build/torvanex")
[ -n "$anchor" ] && anchor_program=$(place anchor "$anchor")
echo "load: $(uptime)"
for mode in $modes; do
  [ -n "$anchor" ] && run_one anchor "$anchor_program" "$mode"
  run_one ours "$ours" "$mode"
done
echo
printf '%-14s %10s %10s\n' mode anchor ours
for mode in $modes; do
  printf '%-14s %10s %10s\n' "$mode" "${result[anchor,$mode]:--}" "${result[ours,$mode]:--}"
done
