#!/usr/bin/env bash
# How fast the Linux program runs here, scene by scene, at each screen size:
# frames a second in a window on an Xvfb screen of its own, read from the
# state channel's time lines (the frames shown between two of them over the
# show time between them). Not a test: a measurement, for the README.
#
#   native_rates.sh PROGRAM OUTPUT_DIR [SIZES...]   (default 720 1080 1440 2160)
#
# RATE_STARTS (show times, one in each scene) and RATE_SPANS (seconds of show
# time measured from a second after each, one for each start) change where it
# measures, as make bench-page does to measure the pages at the same places.
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh" "$1" "$2" rates
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(720 1080 1440 2160)

# A start in each scene, and the seconds of show time measured from there.
read -r -a starts <<<"${RATE_STARTS:-3 28 50 74 96.2 104}"
read -r -a spans <<<"${RATE_SPANS:-5 5 5 5 5 5}"

start_screen 3840x2160
printf '%-6s' size
for start in "${starts[@]}"; do printf ' %8s' "$(scene_at "$start" | sed 's/Scene$//')"; done
echo
for size in "${sizes[@]}"; do
  printf '%-6s' "$size"
  for index in "${!starts[@]}"; do
    start=${starts[$index]} span=${spans[$index]}
    rm -f "$state"
    show_args=(--size="$size" --t="$start")
    start_show
    answer_question Escape
    window=$(find_window "$SHOW_WINDOW" 60) || fail "no show window at $size"
    # The first frames after a seek are its own; measure from a second in.
    from=$(awk -v s="$start" 'BEGIN {print s + 1}')
    to=$(awk -v s="$from" -v d="$span" 'BEGIN {print s + d}')
    wait_for_show_time "$to" 300 >/dev/null || fail "the show never reached $to s at $size"
    rate=$(awk -v a="$from" '$1 == "time" && $2 >= a {
        if (!n++) {t0 = $2; f0 = $4} else {t1 = $2; f1 = $4} }
      END {if (t1 > t0) printf "%.1f", (f1 - f0) / (t1 - t0); else print "-"}' "$state")
    printf ' %8s' "$rate"
    press "$window" Escape
    wait_for_exit 30 >/dev/null
  done
  echo
done
