# Sourced, not run: the one way the measuring and checking scripts bring up the local test world
# around the real client (generated content, the content server, fake game servers, Xvfb, the
# client's own folders) and drive it with xdotool.
#
# The sourcing script sets `build` (the build folder) and calls lw_begin NAME first; everything
# started through these functions is stopped when the script exits. A script may define
# lw_keep_files (called with the work folder before it is removed) to save logs.

lw_begin() {  # lw_begin NAME [TOOL...]: checks the build and the commands, makes $work
  local f
  for f in torvanex tools/kovrane_contentgen tools/kovrane_contentserver "${@:2}"; do
    [ -x "$build/$f" ] || { echo "missing $build/$f: build the program and the tools first" >&2; exit 1; }
  done
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  lw_pids=()
  trap lw_end EXIT
}

lw_need() {  # lw_need COMMAND...
  local c
  for c; do command -v "$c" >/dev/null || { echo "$c is needed" >&2; exit 1; }; done
}

lw_end() {
  local p
  for p in "${lw_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${KEEP:-}" ] && declare -F lw_keep_files >/dev/null; then
    mkdir -p "$KEEP"
    lw_keep_files "$work" || true
  fi
  rm -rf "$work"
}

lw_wait_line() {  # lw_wait_line FILE REGEX [SECONDS]: waits (10 s unless told) for a line in FILE
  local _
  for _ in $(seq $((${3:-10} * 10))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

lw_content() {  # writes the generated world to $work/world and serves it: sets content_port
  "$build/tools/kovrane_contentgen" "$work/world" >/dev/null
  "$build/tools/kovrane_contentserver" --root "$work/world" --port 0 --log "$work/contentserver.log" >"$work/cs.port" &
  lw_pids+=($!)
  lw_wait_line "$work/cs.port" '^port ' || { echo "the content server did not start" >&2; exit 1; }
  content_port=$(awk '/^port /{print $2}' "$work/cs.port")
}

lw_fakegame() {  # lw_fakegame NAME PORT [ARG...]: a fake game server logging to $work/NAME.log
  "$build/tools/kovrane_fakegame" --port "$2" --log "$work/$1.log" "${@:3}" >"$work/$1.port" &
  lw_pids+=($!)
  lw_wait_line "$work/$1.port" '^k2 ' || { echo "the fake game server $1 did not start (is port $2 taken?)" >&2; exit 1; }
}

lw_xvfb() {  # lw_xvfb NAME: an X server of its own; sets lw_display and lw_xvfb_pid
  exec 3>"$work/$1.display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/$1.xvfb.log" 2>&1 &
  lw_xvfb_pid=$!
  lw_pids+=("$lw_xvfb_pid")
  exec 3>&-
  lw_wait_line "$work/$1.display" . || { echo "Xvfb did not start" >&2; exit 1; }
  lw_display=":$(head -n1 "$work/$1.display")"
}

lw_place() {  # lw_place FOLDER [PROGRAM]: the program with the generated fonts and pictures beside it,
  # and empty store and prefs folders; sets lw_program and lw_env (the client's environment)
  mkdir -p "$1/program" "$1/store" "$1/prefs"
  cp "${2:-$build/torvanex}" "$1/program/torvanex"
  ln -sfn "$work/world/_assets" "$1/program/assets"
  lw_program="$1/program/torvanex"
  lw_env=(SDL_AUDIODRIVER=dummy "TORVANEX_STORE=$1/store" "KOVRANE_PREFS=$1/prefs/"
    "TORVANEX_TEST_CONTENT_PORT=$content_port" TORVANEX_APP_KEY=77777777777777777777777777777777)
}

lw_window() {  # lw_window DISPLAY LOG: waits for the game's window; prints its id
  local w="" _
  for _ in $(seq 300); do
    w=$(DISPLAY=$1 xdotool search --name TORVANEX 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { echo "the client's window did not come: $(tail -n 5 "$2")" >&2; exit 1; }
  sleep 8  # the start set and the first frames; the loading screen's window gives way to the game's
  w=$(DISPLAY=$1 xdotool search --name TORVANEX 2>/dev/null | tail -n1 || true)
  [ -n "$w" ] || { echo "the game's window did not come" >&2; exit 1; }
  echo "$w"
}

lw_x() {  # lw_x DISPLAY XDOTOOL-ARGS...
  DISPLAY=$1 xdotool "${@:2}" >/dev/null 2>&1 || true
}

lw_click() {  # lw_click DISPLAY WINDOW X Y: window pixels at 960 x 640
  lw_x "$1" mousemove --window "$2" "$3" "$4" click 1
}

lw_login() {  # lw_login DISPLAY WINDOW: the login screen's fields and button; the server list opens
  lw_click "$1" "$2" 480 240
  lw_x "$1" key --delay 30 --repeat 16 BackSpace
  lw_x "$1" type --delay 30 tester
  lw_x "$1" key Tab
  lw_x "$1" key --delay 30 --repeat 16 BackSpace
  lw_x "$1" type --delay 30 test1234
  lw_click "$1" "$2" 520 463
  sleep 4
}

lw_enter_world() {  # lw_enter_world DISPLAY WINDOW FAKEGAME-LOG: log in and start the first character
  lw_login "$1" "$2"
  lw_click "$1" "$2" 580 470  # the server list's start button: the character list
  sleep 4
  lw_click "$1" "$2" 100 147  # the character list's game start
  lw_wait_line "$3" '^event world' 30 || { echo "the client did not enter the world" >&2; exit 1; }
}

lw_cdn() {  # lw_cdn [ARG...]: (after lw_content and lw_place) the test CA made afresh and the generated world
  # served over HTTPS as the CDN and picture server; sets cdn_port and adds the client's CDN port and CA file
  # to lw_env. Extra arguments go to the server (--fault, --status, --switches).
  "$(dirname "${BASH_SOURCE[0]}")/make-test-ca.sh" "$work/ca"
  "$build/tools/kovrane_cdnserver" --root "$work/world" --cert "$work/ca/localhost.pem" --key "$work/ca/localhost.key" \
    --port 0 --log "$work/cdnserver.log" "$@" >"$work/cdn.port" &
  lw_pids+=($!)
  lw_wait_line "$work/cdn.port" '^port ' || { echo "the CDN did not start" >&2; exit 1; }
  cdn_port=$(awk '/^port /{print $2}' "$work/cdn.port")
  lw_env+=("TORVANEX_TEST_CDN_PORT=$cdn_port" "TORVANEX_TEST_CA_FILE=$work/ca/ca.pem")
}
