# shellcheck shell=bash
# Shared by the Linux programs' end-to-end drivers (e2e_show.sh,
# e2e_faults.sh, soak.sh, ../sanitizers/tsan_live_run.sh), on top of what
# they share with the Wine driver (../support/x_session.sh): the show started
# on its virtual X display, the start-up question answered, our own boxes
# looked at, and what the show's screenshots show.
#
#   source e2e_lib.sh PROGRAM OUTPUT_DIR SCENARIO
#
# Sets program, out, scenario, state (the show's state channel, which
# start_show names to it), show_args (the program's arguments, none unless the
# driver sets them) and SHOW_W / SHOW_H, the program's screen size
# (tessel1080: 1920x1080, otherwise 1280x720). Exits 77 (skipped) when the X
# tools are missing.
set -uo pipefail

program=$1
out=$2
scenario=$3
case "$(basename "$program")" in
  tessel1080*) SHOW_W=1920 SHOW_H=1080 ;;
  *) SHOW_W=1280 SHOW_H=720 ;;
esac
# shellcheck disable=SC2034 # for the drivers that source this
SHOW_SIZE=${SHOW_W}x${SHOW_H}
mkdir -p "$out"
rm -f "$out"/*.png
state=$out/state.log
# The scenes' spans and the show's length, as the build wrote them from the
# program's constants (tests/support/show_facts.cpp), beside the program.
show_facts=$(dirname "$program")/tests/show_facts.json
rm -f "$state"
show_args=()

source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"
require_tools e2e Xvfb xdotool xwininfo import convert

xvfb_pid=""
show_pid=""
proxy_socket=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "$proxy_socket" ] && rm -f "$proxy_socket"
}
trap cleanup EXIT

fail() {
  echo "e2e $scenario: FAIL: $*"
  xwininfo -root -tree 2>/dev/null | grep '^ *0x' | sed 's/^/  window: /'
  if [ -n "$show_pid" ]; then
    ps -o pid,stat,wchan:24,cmd --ppid "$show_pid" -p "$show_pid" 2>/dev/null | sed 's/^/  process: /'
  fi
  sed 's/^/  show: /' "$out/show.log" 2>/dev/null
  tail -n 5 "$state" 2>/dev/null | sed 's/^/  state: /'
  exit 1
}

# An X11 session: SDL then draws its own message boxes (in a Wayland session
# it would hand them to zenity, where that is installed). Arguments, if any,
# are a command that runs the show (start_show_traced's xtrace).
start_show() {
  unset WAYLAND_DISPLAY
  # A command put in the background by a script starts with Ctrl-C (SIGINT)
  # ignored; started from a terminal it has the default, which SDL turns
  # into a quit.
  XDG_SESSION_TYPE=x11 SDL_VIDEODRIVER=x11 TESSEL_STATE=$state env --default-signal=INT "$@" \
    "$program" "${show_args[@]}" >"$out/show.log" 2>&1 &
  show_pid=$!
}

# The same through xtrace, a proxy display that logs every X request the show
# makes to $out/x-requests.log (xtrace appends, so an earlier run's log goes
# first). Its display number is the screen's plus 500, so that parallel
# tests, each on a screen of its own, do not meet.
# xtrace's own exit code is not the program's (it was seen to end with 0
# where the program ended with 3), so a shell between them writes the
# program's to $out/show.rc, which traced_exit_code reads.
start_show_traced() {
  command -v xtrace >/dev/null || fail "xtrace is not installed (scripts/install-deps installs it)"
  local proxy=$((${DISPLAY#:} + 500))
  rm -f "$out/x-requests.log" "$out/show.rc"
  # xtrace leaves its socket behind when it ends.
  proxy_socket=/tmp/.X11-unix/X$proxy
  # shellcheck disable=SC2016 # expanded by the shell xtrace starts
  start_show env TESSEL_E2E_RC="$out/show.rc" \
    xtrace -n -d "$DISPLAY" -D ":$proxy" -o "$out/x-requests.log" -- \
    sh -c '"$0" "$@"; echo $? >"$TESSEL_E2E_RC.partial" && mv "$TESSEL_E2E_RC.partial" "$TESSEL_E2E_RC"'
}

# The exit code of the program a traced run started, once it has ended.
traced_exit_code() {
  local start
  start=$(now)
  until [ -s "$out/show.rc" ]; do
    [ "$(ms_since "$start")" -gt 10000 ] && fail "the traced program left no exit code"
    sleep 0.02
  done
  cat "$out/show.rc"
}

# Windows by what xwininfo shows (find_window): the message boxes have a name
# but no class, the show's window has the program's class.
QUESTION='"bRIGHTMOOR 2011 - Tessel": \(\)'
# Our own boxes are windows of the program, so they have its class; the
# question comes before any show window and a failure box after it is gone.
# shellcheck disable=SC2034 # for the drivers that source this
OWN_QUESTION='"bRIGHTMOOR 2011 - Tessel": \("tessel'
# shellcheck disable=SC2034 # for the drivers that source this
SHOW_WINDOW='"bRIGHTMOOR 2011 - Tessel": \("tessel'

answer_question() {
  local key=$1 pattern=${2:-$QUESTION} box
  box=$(find_window "$pattern" 20) || fail "no start-up question"
  [ "$pattern" = "$QUESTION" ] || look_at_own_box "$box" question
  for _ in 1 2 3; do
    press "$box" "$key"
    sleep 0.3
    # Ids are reused: a box that follows may get the question's id.
    xwininfo -root -tree | grep -qE "^ *$box $pattern" || return 0
  done
  fail "the question did not take $key"
}

# A box of our own, cut out of the screen as NAME.png: a small window in the
# middle of the screen, on its white page dark text, and in its grey band
# the buttons, the focused one framed in blue.
look_at_own_box() {
  local box=$1 name=$2 geometry size w h x y
  geometry=$(xwininfo -id "$box" | awk '/-geometry/ {print $2}')
  size=${geometry%%[+-]*}
  w=${size%x*}
  h=${size#*x}
  x=$(xwininfo -id "$box" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$box" | awk '/Absolute upper-left Y/ {print $4}')
  sleep 0.2
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$name.png"
  { [ "$w" -lt 700 ] && [ "$h" -lt 200 ]; } || fail "our $name box is ${w}x${h}, not a small box"
  local screen_w screen_h
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  {
    [ $((x * 2 + w - screen_w)) -le 1 ] && [ $((x * 2 + w - screen_w)) -ge -1 ] &&
      [ $((y * 2 + h - screen_h)) -le 1 ] && [ $((y * 2 + h - screen_h)) -ge -1 ]
  } || fail "our $name box at ${x},${y} is not centred"
  local dark page focus
  dark=$(convert "$out/$name.png" -crop "${w}x$((h - 50))+0+0" -fx 'intensity<0.3' -format '%[fx:mean*w*h]' info:)
  page=$(convert "$out/$name.png" -format '%[pixel:p{5,5}]' info:)
  focus=$(convert "$out/$name.png" -fill black +opaque 'rgb(0,120,215)' -format '%[fx:maxima.b]' info:)
  echo "e2e: our $name box: ${w}x${h} at ${x},${y}, ${dark%.*} dark pixels of text, page $page"
  [ "${dark%.*}" -gt 150 ] || fail "no text to read in our $name box"
  case "$page" in white | 'srgb(255,255,255)') ;; *) fail "our $name box's page is $page" ;; esac
  [ "$focus" != 0 ] || fail "no focused button in our $name box"
}

shot() { import -window root "$out/$1.png"; }

# A full-screen window asks a window manager for the full-screen state; with
# none (as here) it shows as a window without the fixed size that a plain
# window of the show has.
is_fullscreen() {
  local props
  props=$(xprop -id "$1" 2>/dev/null) || return 1
  grep -q _NET_WM_STATE_FULLSCREEN <<<"$props" || ! grep -q 'program specified maximum size' <<<"$props"
}

# The loading bar starts white right of its outline, at x 137.
is_loading() {
  [ "$(convert "$1" -format '%[pixel:p{137,634}]' info:)" = "srgb(255,255,255)" ] ||
    [ "$(convert "$1" -format '%[pixel:p{137,634}]' info:)" = "white" ]
}

# The loading screen, if a screenshot catches it once the window is up
# (start-up may already be past it): kept as loading.png, at the smaller
# size, where is_loading knows where to look.
catch_loading_screen() {
  wait_for_state '^window ' 30 >/dev/null || return 0
  shot poll
  if [ "$SHOW_W" = 1280 ] && is_loading "$out/poll.png"; then
    mv "$out/poll.png" "$out/loading.png"
    echo "e2e: caught the loading screen"
  fi
  rm -f "$out/poll.png"
}

# The spinning cube: red only (the lattice has no green or blue); dark without
# the music, which is what throws it out to full size.
is_red_cube() { channel_maxima "$1" | awk '{exit !($1 > 0.03 && $2 == 0 && $3 == 0)}'; }
# The sea: blue to white over most of the screen.
is_sea() {
  convert "$1" -format '%[fx:mean.r] %[fx:mean.b]' info: | awk '{exit !($2 > 0.25 && $2 > $1)}'
}
# The creature: light grey arms (red as bright as green) and green trails.
is_creature() {
  convert "$1" -format '%[fx:maxima.r] %[fx:mean.r] %[fx:mean.g]' info: |
    awk '{exit !($1 > 0.6 && $3 >= $2 && $3 > 0.005)}'
}
# The star field: the stars have no red at all, so red means the credits' text.
is_stars_with_text() { channel_maxima "$1" | awk '{exit !($1 > 0.8 && $3 > 0)}'; }
is_stars_only() { channel_maxima "$1" | awk '{exit !($1 == 0 && $3 > 0)}'; }

# check_scene SECONDS NAME TEST: once the show has stepped a frame at that
# show time, a screenshot must pass TEST.
check_scene() {
  local second=$1 name=$2 test=$3
  wait_for_show_time "$second" $((second + 120)) >/dev/null || fail "the show never reached ${second} s"
  shot "$name"
  "$test" "$out/$name.png" || fail "the screen at ${second} s does not show the $name: $(channel_maxima "$out/$name.png")"
  echo "e2e: ${second} s shows the $name"
}

# The scene the show's timeline has current at a show time in seconds.
scene_at() {
  python3 - "$1" "$show_facts" <<'EOF'
import json, sys
time = float(sys.argv[1])
with open(sys.argv[2], encoding="utf-8") as facts:
    scenes = json.load(facts)["scenes"]
print(next((s["name"] for s in scenes if time < s["end"]), scenes[-1]["name"]))
EOF
}
