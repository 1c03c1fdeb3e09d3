#!/usr/bin/env bash
# make run's script says what happened: it renders the video instead where
# the show cannot be seen (no display, a display nobody serves), and warns of
# a software renderer before it plays. The show and the capture tool are
# stand-ins here that only say they ran.
#
#   run_show_test.sh RUN_SHOW_SCRIPT WORK_DIR
set -uo pipefail

script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/build"
for stub in tessel720 tessel-capture; do
  # shellcheck disable=SC2016 # expanded by the stub when it runs
  printf '#!/bin/sh\necho "%s ran: $*" >&2\nexit ${STUB_EXIT:-0}\n' "$stub" >"$work/build/$stub"
  chmod +x "$work/build/$stub"
done

failures=0
# check NAME EXPECTED_EXIT PATTERN... -- ENV...: runs the script and wants
# every pattern in what it says.
check() {
  local name=$1 want_rc=$2
  shift 2
  local patterns=()
  while [ "$1" != -- ]; do
    patterns+=("$1")
    shift
  done
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" bash "$script" "$work/build" >"$work/$name.log" 2>&1
  local rc=$?
  local ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  for p in "${patterns[@]}"; do grep -q -- "$p" "$work/$name.log" || ok=0; done
  if [ "$ok" = 1 ]; then
    echo "run-show $name: ok"
  else
    echo "run-show $name: FAIL (exit code $rc, wanted $want_rc; wanted: ${patterns[*]})"
    sed 's/^/  said: /' "$work/$name.log"
    failures=$((failures + 1))
  fi
}

free_display() {
  local n
  for n in $(seq 900 999); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
  echo ":$n"
}

check no-display 0 "no display here" "rendered to a video instead" \
  "tessel-capture ran: --size 720 --fps 60 --out $work/build/tessel720.mp4" "the show is in" --
check unreachable 0 "cannot be reached" "tessel-capture ran: " -- DISPLAY="$(free_display)"
check capture-fails 3 "the capture failed too" -- STUB_EXIT=3

if command -v Xvfb >/dev/null && command -v glxinfo >/dev/null; then
  Xvfb -displayfd 3 -screen 0 640x360x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  check software-renderer 0 "software renderer (llvmpipe" "make capture" "tessel720 ran" \
    "the show has ended" -- DISPLAY=":$(head -n1 "$work/display")"
  check show-fails 5 "the show ended with exit code 5" -- \
    DISPLAY=":$(head -n1 "$work/display")" STUB_EXIT=5
  kill "$xvfb"
  wait 2>/dev/null
fi

[ "$failures" = 0 ]
