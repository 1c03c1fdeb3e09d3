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
source "$(dirname "$0")/../app/e2e_lib.sh" "$1" "$2" tsan-live
seconds=${3:-20}

export SDL_AUDIODRIVER=dummy
start_screen 1280x720
start_show
answer_question Escape
# Under ThreadSanitizer everything runs several times slower: generous waits.
window=$(find_window "$SHOW_WINDOW" 60) || fail "no show window"
echo "tsan live run: the show is up; letting it run ${seconds} s"
sleep "$seconds"
kill -0 "$show_pid" 2>/dev/null || fail "the show ended before Esc"
press "$window" Escape
wait_for_exit 30
rc=$?

reports=$(grep -c "WARNING: ThreadSanitizer" "$out/show.log")
echo "tsan live run: exit code $rc, $reports ThreadSanitizer report(s)"
[ "$reports" = 0 ] || fail "ThreadSanitizer reported"
[ "$rc" = 0 ] || fail "exit code $rc"
echo "tsan live run: PASS"
