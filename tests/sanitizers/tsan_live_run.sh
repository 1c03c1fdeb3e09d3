#!/usr/bin/env bash
# A live run of a ThreadSanitizer build of the show: its own virtual X
# display, SDL's dummy audio driver (a real audio thread that mixes the music
# and fires the instrument syncs while the main thread renders), No to the
# question, 20 s of the show, then Esc. Fails on a nonzero exit or on any
# ThreadSanitizer report.
#
#   tsan_live_run.sh PROGRAM OUTPUT_DIR [SECONDS]
#
# Exit code 77 (skipped) when the X tools are missing.
set -uo pipefail

program=$1
out=$2
seconds=${3:-20}
mkdir -p "$out"
log=$out/show.log
rm -f "$log"

for tool in Xvfb xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "tsan live run: $tool is not installed (scripts/install-deps installs it); skipping"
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
  echo "tsan live run: FAIL: $*"
  sed 's/^/  show: /' "$log" 2>/dev/null
  exit 1
}

# The first free display number, reported by Xvfb once it takes connections;
# no reset when the last client leaves (between the question and the window).
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$out/display")"

unset WAYLAND_DISPLAY
XDG_SESSION_TYPE=x11 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" >"$log" 2>&1 &
show_pid=$!

# Window ids by what xwininfo shows: the question has a name and no class,
# the show's window has the program's class.
find_window() {
  local pattern=$1 tries=$2 id
  for _ in $(seq 1 "$tries"); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -E "$pattern" | head -n1 | awk '{print $1}')
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$show_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
press() {
  xdotool windowfocus "$1" 2>/dev/null
  sleep 0.1
  xdotool key "$2"
}

# Under ThreadSanitizer everything runs several times slower: generous waits.
question=$(find_window '"bRIGHTMOOR 2011 - Tessel": \(\)' 300) || fail "no start-up question"
for _ in 1 2 3 4 5; do
  press "$question" Escape  # No: a window
  sleep 0.5
  xwininfo -root -tree | grep -qE "^ *$question \"bRIGHTMOOR 2011 - Tessel\": \(\)" || break
done
window=$(find_window '"bRIGHTMOOR 2011 - Tessel": \("tessel' 300) || fail "no show window"
echo "tsan live run: the show is up; letting it run ${seconds} s"
sleep "$seconds"
kill -0 "$show_pid" 2>/dev/null || fail "the show ended before Esc"
press "$window" Escape

for _ in $(seq 1 300); do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$show_pid" 2>/dev/null && fail "still running 30 s after Esc"
wait "$show_pid"
rc=$?
show_pid=""

reports=$(grep -c "WARNING: ThreadSanitizer" "$log")
echo "tsan live run: exit code $rc, $reports ThreadSanitizer report(s)"
[ "$reports" = 0 ] || fail "ThreadSanitizer reported"
[ "$rc" = 0 ] || fail "exit code $rc"
echo "tsan live run: PASS"
