#!/usr/bin/env bash
# The show on a loop, end to end: PROGRAM --loop --t=135 on a virtual X
# display of its own, answered No, with SDL's dummy sound device, so that the
# music really plays and starts over. Five seconds after the seek the show
# passes its end at 140 s and begins again in the same window: the state
# channel says "loop 2", then LogoScene and times from 0. At 5 s of the
# second run the emblem must swirl cyan on the screen; then Esc ends the
# program with exit code 0 within a second. Every wait is on the state
# channel; the second run's lines are told from the first's by the "loop 2"
# line before them.
#
#   e2e_loop.sh PROGRAM OUTPUT_DIR
#
# Exit code 77 (skipped) when the X tools are missing.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" loop
show_args=(--loop --t=135)

# The channel's lines after "loop 2", the second run's.
second_run() { awk 'seen {print} $0 == "loop 2" {seen = 1}' "$state" 2>/dev/null; }

start_screen 1280x720
export SDL_AUDIODRIVER=dummy
start_show
answer_question Escape
window=$(find_window "$SHOW_WINDOW" 30) || fail "no show window"
wait_for_state '^seek 135\.000$' 90 >/dev/null || fail "the show did not reach 135 s"
started=$(now)
end=$(wait_for_state '^end ' 60) || fail "the show did not reach its end"
wait_for_state '^loop 2$' 10 >/dev/null || fail "the show did not begin again after its end"
echo "e2e loop: $end, then loop 2 $(seconds "$(ms_since "$started")")s after the seek"

# The same window all along: one question, one window, no failure.
[ "$(grep -c '^question ' "$state")" = 1 ] || fail "the question was asked again"
[ "$(grep -c '^window ' "$state")" = 1 ] || fail "a second window was reported"
[ "$(xwininfo -root -tree | grep -cE "$SHOW_WINDOW")" = 1 ] || fail "not exactly one show window"
[ "$window" = "$(find_window "$SHOW_WINDOW" 1)" ] || fail "the show's window changed"

at=$(wait_for_show_time 0 30 "loop 2") || fail "the second run stepped no frame"
first_scene=$(second_run | awk '$1 == "scene" {print $2, $3; exit}')
echo "e2e loop: the second run starts with $first_scene, its first time line at ${at} s"
# Its first frame's time: the clock may have moved a millisecond or two
# between taking the show's origin and reading it for that frame.
awk -v s="$first_scene" 'BEGIN {split(s, f, " "); exit !(f[1] == "LogoScene" && f[2] < 0.1)}' ||
  fail "the second run began with '$first_scene', not LogoScene at 0"
awk -v t="$at" 'BEGIN {exit !(t < 0.5)}' || fail "the second run's times start at ${at} s, not 0"

# The emblem lit: it swirls through dark moments as its cubes turn in depth,
# and a dark one may pass is_cyan on a few dim pixels.
is_lit_cyan() { is_cyan "$1" && channel_maxima "$1" | awk '{exit !($2 > 0.3)}'; }

wait_for_show_time 5 60 "loop 2" >/dev/null || fail "the second run never reached 5 s"
# From here the channel's latest time line is the second run's.
at=$(wait_for_picture emblem_loop2 5 20 is_lit_cyan 60)
echo "e2e loop: the emblem cyan at ${at} s of the second run"

quit_with_escape "$window" "loop 2, "
wait_for_state '^quit ' 1 >/dev/null || fail "the show did not report the quit"
grep -qx 'exit 0' "$state" || fail "the show did not report exit 0"
echo "e2e loop: PASS"
