#!/usr/bin/env bash
# A live run of a ThreadSanitizer build of the show: its own virtual X
# display, SDL's dummy audio driver (a real audio thread that mixes the music
# and fires the instrument syncs while the main thread renders), No to the
# question, the show played to 20 s of show time, then Esc. Fails on a nonzero exit or on any
# ThreadSanitizer report.
#
#   tsan_live_run.sh PROGRAM OUTPUT_DIR [SECONDS]
#
# Exit code 77 (skipped) when the X tools are missing.
set -uo pipefail
source "$(dirname "$0")/../app/e2e_lib.sh" "$1" "$2" tsan-live
seconds=${3:-20}

export SDL_AUDIODRIVER=dummy
start_screen 1280x720
start_show
answer_question Escape
# Under ThreadSanitizer everything runs several times slower: generous waits.
window=$(find_window "$SHOW_WINDOW" 60) || fail "no show window"
echo "tsan live run: the show is up; letting it run to ${seconds} s"
wait_for_show_time "$seconds" $((seconds * 10 + 60)) >/dev/null || fail "the show never reached ${seconds} s"
grep -q '^sync ' "$state" || fail "no sync reached a scene in ${seconds} s"
press "$window" Escape
wait_for_exit 30
rc=$?

reports=$(grep -c "WARNING: ThreadSanitizer" "$out/show.log")
echo "tsan live run: exit code $rc, $reports ThreadSanitizer report(s)"
[ "$reports" = 0 ] || fail "ThreadSanitizer reported"
[ "$rc" = 0 ] || fail "exit code $rc"
echo "tsan live run: PASS"
