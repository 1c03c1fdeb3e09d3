# shellcheck shell=bash
# Shared by the scripts that run a show program on a virtual X display of
# their own (tests/app/e2e_lib.sh and its drivers, tests/windows/wine_show.sh):
# clock arithmetic, the display, finding windows, keys, waiting for the
# program's exit and what a screenshot shows. Defines functions only; the
# sourcing script provides `fail MESSAGE`, `shot NAME` (the screen, or the
# part of it its pictures look at, as $out/NAME.png) and the globals out (its
# output folder), state (the file the show's state channel writes), show_pid
# and xvfb_pid.

# require_tools WHO TOOL...: exits 77 (skipped) unless every tool is installed.
require_tools() {
  local who=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$who: $tool is not installed (scripts/install-deps installs it); skipping"
      exit 77
    fi
  done
}

# Times in whole milliseconds, so that bash can do the arithmetic.
now() {
  local t
  t=$(date +%s%N)
  echo $((t / 1000000))
}
ms_since() { echo $(($(now) - $1)); }
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

# A screen of the given size on the first free display number; Xvfb picks it
# and reports it once it accepts connections. An X server resets itself when
# its last client leaves, and refuses connections while it does: with no
# desktop around, that happens between the show's window and its failure box,
# so the reset is turned off.
# A second argument gives the server's font path ("built-ins": no core fonts
# but the cursor's, as on a desktop without X's font packages).
start_screen() {
  # shellcheck disable=SC2154 # out is the sourcing script's
  local size=$1 fd_file="$out/display" fonts=()
  [ -n "${2:-}" ] && fonts=(-fp "$2")
  rm -f "$fd_file"
  Xvfb -displayfd 3 -screen 0 "${size}x24" "${fonts[@]}" -nolisten tcp -noreset \
    3>"$fd_file" 2>"$out/xvfb.log" &
  # shellcheck disable=SC2034 # for the sourcing script, which stops it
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

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# find_window PATTERN TIMEOUT [GEOMETRY]: prints the id of the first window
# whose line in xwininfo's tree matches PATTERN (and GEOMETRY, a pattern for
# its size and place) and that is on the screen: Wine keeps a closed window's
# X window, unmapped, and a window made but not yet mapped cannot take keys.
# Fails after TIMEOUT seconds, or at once when the show has ended.
find_window() {
  local pattern=$1 timeout=$2 geometry=${3:-} id deadline
  deadline=$(($(now) + timeout * 1000))
  while [ "$(now)" -lt "$deadline" ]; do
    for id in $(xwininfo -root -tree 2>/dev/null | grep -E "$pattern" | grep -E "$geometry" |
      awk '{print $1}'); do
      if viewable "$id"; then
        echo "$id"
        return 0
      fi
    done
    kill -0 "$show_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# With no window manager, keys go to the focused window.
press() {
  local window=$1 key=$2
  xdotool windowfocus "$window" 2>/dev/null
  sleep 0.1
  xdotool key "$key"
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

# Esc must end the run with exit code 0 within a second. LABEL, if given,
# leads the log line's "Esc".
quit_with_escape() {
  local window=$1 label=${2:-}
  press "$window" Escape
  expect_exit_within "$(now)" 1000 "${label}Esc"
}

# expect_exit_within TRIGGER LIMIT_MS LABEL [CODE]: the program ends with exit
# code CODE (0 unless given) within LIMIT_MS of TRIGGER (a time from now()),
# plus three of its latest frames: the pass that takes a quit is still stepped
# and shown, and on a busy machine a software renderer's frames take tenths
# of a second. A sanitizer build may add TESSEL_E2E_EXIT_SLACK_MS to every
# limit: LeakSanitizer's check at exit alone scans the whole heap.
expect_exit_within() {
  local trigger=$1 label=$3 code=${4:-0} limit rc took frames
  frames=$((3 * $(longest_recent_frame_ms)))
  limit=$(($2 + frames + ${TESSEL_E2E_EXIT_SLACK_MS:-0}))
  wait_for_exit $((limit / 1000 + 5))
  rc=$?
  took=$(ms_since "$trigger")
  echo "${log_prefix:-e2e}: $label: ended $(seconds "$took")s after it (limit $(seconds "$limit")s), exit code $rc"
  [ "$rc" = "$code" ] || fail "exit code $rc after $label, not $code"
  [ "$took" -lt "$limit" ] || fail "took $(seconds "$took")s to end after $label"
}

# "r g b": the largest red, green and blue values of a screenshot, 0..1.
channel_maxima() {
  convert "$1" -format '%[fx:maxima.r] %[fx:maxima.g] %[fx:maxima.b]' info:
}
# The emblem's approach is pure green; then the depth tint swings from black
# to full cyan as the cubes swirl in depth.
is_green() { channel_maxima "$1" | awk '{exit !($1 == 0 && $3 == 0 && $2 > 0.5)}'; }
is_cyan() { channel_maxima "$1" | awk '{d = $2 - $3; exit !($1 == 0 && $3 > 0.02 && d * d < 0.0004)}'; }

# The program's state channel (TESSEL_STATE, a line per event: the question's
# answer, the window, each scene with its show time, a time line a few times
# a second, the quit or the end, the exit code). The sourcing script sets
# state to the file the show writes. Waits end on what the program says it
# has done, not on catching a picture.

# wait_for_state PATTERN TIMEOUT: prints the first line of the channel that
# matches PATTERN (an extended regular expression). Fails after TIMEOUT
# seconds, or once the show has ended without writing one.
wait_for_state() {
  local pattern=$1 timeout=$2 deadline line
  deadline=$(($(now) + timeout * 1000))
  for (( ; ; )); do
    if line=$(grep -m1 -E "$pattern" "$state" 2>/dev/null); then
      echo "$line"
      return 0
    fi
    if ! kill -0 "$show_pid" 2>/dev/null; then
      grep -m1 -E "$pattern" "$state" 2>/dev/null
      return
    fi
    [ "$(now)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# wait_for_show_time SECONDS TIMEOUT [AFTER]: until the show has stepped a
# frame at that show time or later; prints that frame's time. With AFTER, a
# line of the channel ("loop 2"), only frames reported after it count.
wait_for_show_time() {
  local second=$1 timeout=$2 after=${3:-} deadline reached
  deadline=$(($(now) + timeout * 1000))
  for (( ; ; )); do
    reached=$(awk -v s="$second" -v after="$after" '
      (after == "" || seen) && $1 == "time" && $2 >= s {print $2; exit}
      $0 == after {seen = 1}' "$state" 2>/dev/null)
    if [ -n "$reached" ]; then
      echo "$reached"
      return 0
    fi
    kill -0 "$show_pid" 2>/dev/null || return 1
    [ "$(now)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# wait_for_picture NAME FROM UNTIL TEST TIMEOUT: once the show has reached
# show time FROM, screenshots as NAME.png until one passes TEST (a function
# of the picture's file); prints the show time reported when it was taken.
# Fails once the show is past UNTIL without one, or after TIMEOUT seconds. A
# scene's look may pass through dark moments (the emblem swirls in depth
# through black), so a check is made over seconds of show time, not on one
# frame.
wait_for_picture() {
  local name=$1 from=$2 until=$3 test=$4 timeout=$5 deadline at
  wait_for_show_time "$from" "$timeout" >/dev/null || fail "the show never reached ${from} s"
  deadline=$(($(now) + timeout * 1000))
  for (( ; ; )); do
    at=$(latest_show_time)
    shot "$name"
    if "$test" "$out/$name.png"; then
      echo "$at"
      return 0
    fi
    awk -v t="$at" -v u="$until" 'BEGIN {exit !(t > u)}' &&
      fail "no $test picture from ${from} to ${until} s, the last at ${at} s: $(channel_maxima "$out/$name.png")"
    [ "$(now)" -lt "$deadline" ] || fail "no $test picture within ${timeout} s"
    kill -0 "$show_pid" 2>/dev/null || fail "the show ended before a $test picture"
  done
}

# The emblem, green on its approach or cyan once the cubes swirl.
is_emblem() { is_green "$1" || is_cyan "$1"; }

# wait_for_emblem NAME TIMEOUT: the emblem on the screen from 1.5 s of show
# time, before the first switch at 24 s.
wait_for_emblem() {
  wait_for_picture "$1" 1.5 20 is_emblem "$2" >/dev/null
}

# The longest of the frames the last two seconds of time lines report, in
# milliseconds (0 without any).
longest_recent_frame_ms() {
  [ -n "${state:-}" ] || {
    echo 0
    return
  }
  awk '$1 == "time" {f[n++ % 8] = $3} END {m = 0; for (i in f) if (f[i] > m) m = f[i]; printf "%d\n", m * 1000}' \
    "$state" 2>/dev/null || echo 0
}

# The show time of the latest frame reported, in seconds (0 before any).
latest_show_time() {
  awk '$1 == "time" {t = $2} END {print t + 0}' "$state" 2>/dev/null
}
