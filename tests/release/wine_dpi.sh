#!/usr/bin/env bash
# A Windows program under Wine on a 144 dpi desktop (LogPixels 144, the 150%
# of a scaled laptop screen), in a Wine prefix of its own:
#
#   wine_dpi.sh PREFIX PROGRAM OUTPUT_DIR
#
# 1. The prefix, made by tests/windows/wine_show.sh.
# 2. The start-up question at 96 dpi and at 144 dpi: at 144 it must be half
#    as wide again, or the setting did not take and the rest would prove
#    nothing. Screenshots of both (question_box_{96,144}dpi.png). Wine's
#    trace of the 144 dpi start shows it reading the program's own manifest:
#    per-monitor DPI awareness, and common controls 6 found.
# 3. wine_show.sh's esc scenario at 144 dpi, into OUTPUT_DIR/esc: the show's
#    window, the emblem green then cyan in Linux's colours, Esc ends it
#    within a second with exit code 0.
#
# Exit code 77 (skipped) when Wine or the X tools are missing.
set -uo pipefail

prefix=$1
program=$2
out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_show=$here/../windows/wine_show.sh

# shellcheck source=../support/x_session.sh
source "$here/../support/x_session.sh"
# shellcheck source=../support/wine_session.sh
source "$here/../support/wine_session.sh"
use_wine_prefix "$prefix"
require_tools "wine 144 dpi" wine wineboot wineserver Xvfb xdotool xwininfo import convert

xvfb_pid=""
show_pid=""
rm -rf "$out"
mkdir -p "$out"

trap stop_wine_session EXIT

fail() {
  echo "wine 144 dpi: FAIL: $*"
  stop_wine_session
  exit 1
}

bash "$wine_show" "$prefix"
rc=$?
[ "$rc" = 0 ] || exit "$rc"

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >>"$out/reg.log" 2>&1 || fail "could not set LogPixels to $1"
  wineserver -w
}

geometry() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
# Distinct colours in a picture: a box just mapped is still one flat grey.
colours() { convert "$1" -format '%k' info:; }

# question_box DPI: starts the program, waits for the start-up question to be
# shown and painted, takes its picture and size (question_box_<DPI>dpi.png,
# box_size_<DPI>), then ends the program. Wine's actctx trace goes to
# show-<DPI>dpi.log, each line led by the process id.
question_box() {
  local dpi=$1 id="" deadline picture=$out/question_box_${1}dpi.png
  start_screen 1280x720
  WINEDEBUG=-all,+pid,+actctx wine "$program" >"$out/show-${dpi}dpi.log" 2>&1 &
  show_pid=$!
  deadline=$(($(now) + 60000))
  while [ "$(now)" -lt "$deadline" ]; do
    # Wine names the box after its title, with the program as its class; the
    # show's own window is not open yet.
    for candidate in $(xwininfo -root -tree 2>/dev/null |
      grep -E '"bRIGHTMOOR 2011 - Tessel": \("tessel' | awk '{print $1}'); do
      viewable "$candidate" && id=$candidate
    done
    if [ -n "$id" ]; then
      import -window "$id" "$picture" 2>/dev/null && [ "$(colours "$picture")" -gt 8 ] && break
    fi
    kill -0 "$show_pid" 2>/dev/null || fail "the program ended before its question at $dpi dpi"
    sleep 0.2
  done
  if [ -z "$id" ] || [ ! -s "$picture" ]; then fail "no start-up question at $dpi dpi"; fi
  geometry "$id" >"$out/box_size_$dpi"
  echo "wine 144 dpi: the question at $dpi dpi is $(cat "$out/box_size_$dpi")"
  stop_wine_session
}

# 2. The question at both resolutions.
set_dpi 96
question_box 96
set_dpi 144
question_box 144
IFS=x read -r w96 h96 <"$out/box_size_96"
IFS=x read -r w144 h144 <"$out/box_size_144"
if [ $((w144 * 10)) -lt $((w96 * 13)) ] || [ "$h144" -le "$h96" ]; then
  fail "the question is ${w144}x${h144} at 144 dpi and ${w96}x${h96} at 96: LogPixels did not take"
fi

# Wine applies the manifest it finds in the program itself (resource 1 of
# type 24); its settings are what Windows reads to leave the program's
# pixels unscaled, and the dependency brings version 6 of the controls.
log=$out/show-144dpi.log
pid=$(grep -F 'get_manifest_in_module looking for res #0001' "$log" |
  grep -F "$(basename "$program")" | head -n1 | cut -d: -f1)
[ -n "$pid" ] || fail "Wine did not look for the program's manifest (see $log)"
awk -F: -v pid="$pid" '$1 == pid' "$log" >"$out/manifest-trace.log"
for line in 'parse_settings_elem got L"dpiAwareness" L"PerMonitorV2, PerMonitor"' \
  'parse_settings_elem got L"dpiAware" L"true/pm"' \
  'lookup_assembly looking for name=L"Microsoft.Windows.Common-Controls" version=6.0.0.0' \
  'microsoft.windows.common-controls_6595b64144ccf1df_6.'; do
  grep -qF "$line" "$out/manifest-trace.log" ||
    fail "no '$line' in Wine's trace of the program (see $log)"
  echo "wine 144 dpi: in Wine's trace: $line"
done
if grep -q ':err:actctx:' "$out/manifest-trace.log"; then
  fail "Wine found errors in the manifest: $(grep ':err:actctx:' "$out/manifest-trace.log" | head -n3)"
fi

# 3. The show itself at 144 dpi.
bash "$wine_show" "$prefix" "$program" "$out/esc" esc
rc=$?
[ "$rc" = 0 ] || exit "$rc"
echo "wine 144 dpi: PASS"
