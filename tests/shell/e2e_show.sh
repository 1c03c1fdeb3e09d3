#!/usr/bin/env bash
# Runs a show program end to end on a virtual X display of its own and drives
# it with the keyboard, as a user would.
#
#   e2e_show.sh PROGRAM OUTPUT_DIR SCENARIO
#
# Scenarios:
#   esc          No to the question (a window), screenshots of the loading
#                screen if caught and of the emblem at about 1, 1.5 and 5 s,
#                then Esc: exit code 0 within a second.
#   fullscreen   Yes on a 1280x720 screen: a borderless window over the whole
#                screen, the emblem, then Esc: exit code 0 within a second.
#   window-fail  Yes on a 1920x1080 screen that has no 1280x720 mode: the
#                "Window init fail" box after teardown, closed with Return.
#   system-fail  An OpenGL 3.0 context (Mesa's version override): the
#                "System init fail" box after teardown, closed with Escape.
#   full-run     No to the question, then nothing: the show ends by itself
#                140 s after it started, with exit code 0.
#
# Exit code 77 (skipped) when the X tools are missing.
set -uo pipefail

program=$1
out=$2
scenario=$3
mkdir -p "$out"
rm -f "$out"/*.png

for tool in Xvfb xdotool xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "e2e: $tool is not installed (scripts/install-deps installs it); skipping"
    exit 77
  fi
done

xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "e2e $scenario: FAIL: $*"
  xwininfo -root -tree 2>/dev/null | grep '^ *0x' | sed 's/^/  window: /'
  if [ -n "$show_pid" ]; then
    ps -o pid,stat,wchan:24,cmd --ppid "$show_pid" -p "$show_pid" 2>/dev/null | sed 's/^/  process: /'
  fi
  sed 's/^/  show: /' "$out/show.log" 2>/dev/null
  exit 1
}

# Times in whole milliseconds, so that bash can do the arithmetic.
now() {
  local t
  t=$(date +%s%N)
  echo $((t / 1000000))
}
ms_since() { echo $(($(now) - $1)); }
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
sleep_until() {
  local wait=$(($1 - $(now)))
  [ "$wait" -gt 0 ] && sleep "$(seconds "$wait")"
}

# A screen of the given size on the first free display number; Xvfb picks it
# and reports it once it accepts connections. An X server resets itself when
# its last client leaves, and refuses connections while it does: with no
# desktop around, that happens between the show's window and its failure box,
# so the reset is turned off.
start_screen() {
  local size=$1 fd_file="$out/display"
  rm -f "$fd_file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fd_file" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    if [ -s "$fd_file" ]; then
      DISPLAY=":$(head -n1 "$fd_file")"
      export DISPLAY
      return 0
    fi
    sleep 0.1
  done
  fail "Xvfb did not start"
}

# An X11 session: SDL then draws its own message boxes (in a Wayland session
# it would hand them to zenity, where that is installed).
start_show() {
  unset WAYLAND_DISPLAY
  XDG_SESSION_TYPE=x11 SDL_VIDEODRIVER=x11 "$program" >"$out/show.log" 2>&1 &
  show_pid=$!
}

# Window ids by what xwininfo shows: the message boxes have a name but no
# class, the show's window has the program's class.
find_window() {
  local pattern=$1 timeout=$2 id=""
  local deadline
  deadline=$(($(now) + timeout * 1000))
  while [ "$(now)" -lt "$deadline" ]; do
    id=$(xwininfo -root -tree 2>/dev/null | grep -E "$pattern" | head -n1 | awk '{print $1}')
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$show_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

QUESTION='"bRIGHTMOOR 2011 - Tessel": \(\)'
SHOW_WINDOW='"bRIGHTMOOR 2011 - Tessel": \("tessel'

# With no window manager, keys go to the focused window.
press() {
  local window=$1 key=$2
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.1
  xdotool key "$key"
}

answer_question() {
  local key=$1 box
  box=$(find_window "$QUESTION" 20) || fail "no start-up question"
  for _ in 1 2 3; do
    press "$box" "$key"
    sleep 0.3
    # Ids are reused: a box that follows may get the question's id.
    xwininfo -root -tree | grep -qE "^ *$box $QUESTION" || return 0
  done
  fail "the question did not take $key"
}

shot() { import -window root "$out/$1.png"; }

# "r g b": the largest red, green and blue values of a screenshot, 0..1.
channel_maxima() {
  convert "$1" -format '%[fx:maxima.r] %[fx:maxima.g] %[fx:maxima.b]' info:
}

is_green() { channel_maxima "$1" | awk '{exit !($1 == 0 && $3 == 0 && $2 > 0.5)}'; }
# The depth tint swings from black to full cyan as the cubes swirl in depth.
is_cyan() { channel_maxima "$1" | awk '{d = $2 - $3; exit !($1 == 0 && $3 > 0.02 && d * d < 0.0004)}'; }
# The loading bar starts white right of its outline, at x 137.
is_loading() {
  [ "$(convert "$1" -format '%[pixel:p{137,634}]' info:)" = "srgb(255,255,255)" ] ||
    [ "$(convert "$1" -format '%[pixel:p{137,634}]' info:)" = "white" ]
}

# Polls until the emblem first shows up green (it crosses the near plane about
# 1 s into the show). Prints "before after": the times of the last poll
# without green and of the first with it.
wait_for_green() {
  local before after
  before=$(now)
  for _ in $(seq 1 400); do
    after=$(now)
    import -window root "$out/poll.png"
    if is_green "$out/poll.png"; then
      mv "$out/poll.png" "$out/emblem_1s.png"
      echo "$before $after"
      return 0
    fi
    if [ ! -e "$out/loading.png" ] && is_loading "$out/poll.png"; then
      cp "$out/poll.png" "$out/loading.png"
    fi
    kill -0 "$show_pid" 2>/dev/null || return 1
    before=$after
  done
  return 1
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

# check_scene START SECONDS NAME TEST: a screenshot at that show time must pass TEST.
check_scene() {
  local start=$1 second=$2 name=$3 test=$4
  sleep_until $((start + second * 1000))
  kill -0 "$show_pid" 2>/dev/null || fail "the show ended before ${second} s"
  shot "$name"
  "$test" "$out/$name.png" || fail "the screen at ${second} s does not show the $name: $(channel_maxima "$out/$name.png")"
  echo "e2e: ${second} s shows the $name"
}

# Esc must end the run with exit code 0 within a second. A sanitizer build
# may allow more (TESSEL_E2E_ESC_LIMIT_MS): LeakSanitizer's check at exit
# alone scans the whole heap.
esc_limit_ms=${TESSEL_E2E_ESC_LIMIT_MS:-1000}
quit_with_escape() {
  local window=$1 label=$2 pressed rc took
  press "$window" Escape
  pressed=$(now)
  wait_for_exit 5
  rc=$?
  took=$(ms_since "$pressed")
  echo "e2e: ${label}Esc to exit took $(seconds "$took")s, exit code $rc"
  [ "$rc" = 0 ] || fail "exit code $rc"
  [ "$took" -lt "$esc_limit_ms" ] || fail "took $(seconds "$took")s to end after Esc"
}

wait_for_exit() {
  local timeout=$1 start
  start=$(now)
  while kill -0 "$show_pid" 2>/dev/null; do
    [ "$(ms_since "$start")" -gt $((timeout * 1000)) ] && fail "still running after ${timeout}s"
    sleep 0.02
  done
  wait "$show_pid"
  local rc=$?
  show_pid=""
  return $rc
}

case "$scenario" in
  esc)
    start_screen 1280x720
    start_show
    answer_question Escape
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q ' 1280x720+0+0 ' ||
      fail "the window is not 1280x720 centred on the 1280x720 screen"
    times=$(wait_for_green) || fail "the emblem never showed up green"
    green_at=${times#* }
    [ -e "$out/loading.png" ] && echo "e2e: caught the loading screen"

    # Half a second later the slab is still on its way (kept to look at; a
    # slow frame rate under load may already show it settled).
    sleep_until $((green_at + 500))
    shot emblem_1_5s

    sleep_until $((green_at + 4000))
    shot emblem_5s
    is_cyan "$out/emblem_5s.png" || fail "not cyan at about 5 s: $(channel_maxima "$out/emblem_5s.png")"

    quit_with_escape "$window" ""
    ;;

  fullscreen)
    start_screen 1280x720
    start_show
    answer_question Return
    window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
    xwininfo -root -tree | grep -E "$SHOW_WINDOW" | grep -q ' 1280x720+0+0 ' ||
      fail "the window does not cover the screen"
    wait_for_green >/dev/null || fail "the emblem never showed up green"
    quit_with_escape "$window" "full screen, "
    ;;

  window-fail | system-fail)
    if [ "$scenario" = window-fail ]; then
      start_screen 1920x1080
      start_show
      answer_question Return
      caption="Window init fail"
      key=Return
    else
      start_screen 1280x720
      export MESA_GL_VERSION_OVERRIDE=3.0
      start_show
      answer_question Escape
      caption="System init fail"
      key=Escape
    fi
    box=$(find_window "\"$caption\": \\(\\)" 30) || fail "no \"$caption\" box"
    shot failure_box
    # Torn down first: the box is the only window left.
    sleep 0.2
    windows=$(xwininfo -root -tree | grep -cE '^ *0x[0-9a-f]+ "')
    [ "$windows" = 1 ] || fail "the show's window is still there beside the box"
    press "$box" "$key"
    wait_for_exit 5
    rc=$?
    echo "e2e: \"$caption\" shown after teardown, closed with $key, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    ;;

  full-run)
    start_screen 1280x720
    start_show
    answer_question Escape
    find_window "$SHOW_WINDOW" 30 >/dev/null || fail "no show window"
    times=$(wait_for_green) || fail "the emblem never showed up green"
    # The first green frame comes 0.99 to about 1.07 s into the show.
    earliest_start=$((${times% *} - 1070))
    latest_start=$((${times#* } - 990))
    # One look at each later scene, seconds away from its cues at 24, 46.5,
    # 69.5, 96, 100 and 133 s.
    check_scene "$latest_start" 35 cube is_red_cube
    check_scene "$latest_start" 58 sea is_sea
    check_scene "$latest_start" 85 creature is_creature
    check_scene "$latest_start" 115 stars_with_credits is_stars_with_text
    check_scene "$latest_start" 137 stars_after_fade is_stars_only
    wait_for_exit 200
    rc=$?
    ended=$(now)
    longest=$((ended - earliest_start))
    shortest=$((ended - latest_start))
    echo "e2e: the show ended by itself between $(seconds "$shortest")s and" \
      "$(seconds "$longest")s after it started, exit code $rc"
    [ "$rc" = 0 ] || fail "exit code $rc"
    if [ "$longest" -lt 140000 ] || [ "$shortest" -gt 141500 ]; then
      fail "ended outside 140..141 s of show time"
    fi
    ;;

  *)
    echo "e2e: unknown scenario $scenario"
    exit 2
    ;;
esac

echo "e2e $scenario: PASS"
