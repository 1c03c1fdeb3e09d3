#!/usr/bin/env bash
# The Windows release as a user gets it: the zip in DIST (a make dist
# output folder) unpacked, a new Wine prefix, then tests/windows/wine_show.sh's
# Esc run on the unpacked tessel720.exe (the emblem, green then cyan, Esc
# ends it with exit code 0 within a second). CAPTURE names the capture tool
# that run compares the picture with.
#
#   windows_show.sh DIST OUTPUT_DIR
#
# Exit code 77 (skipped) when Wine or the X tools are missing.
set -uo pipefail

dist=$1
out=$2
wine_show="$(cd "$(dirname "$0")/../windows" && pwd)/wine_show.sh"

command -v unzip >/dev/null || { echo "windows_show: unzip is not installed; skipping"; exit 77; }
zip=$(find "$dist" -maxdepth 1 -name 'tessel-*-windows-x64.zip' 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "windows_show: no Windows zip in $dist"; exit 1; }
rm -rf "$out"
mkdir -p "$out/unpacked"
unzip -q "$zip" -d "$out/unpacked" || { echo "windows_show: FAIL: unzip"; exit 1; }
program=$(find "$out/unpacked" -name tessel720.exe)
[ -n "$program" ] || { echo "windows_show: FAIL: no tessel720.exe in the zip"; exit 1; }

bash "$wine_show" "$out/prefix" || exit
bash "$wine_show" "$out/prefix" "$program" "$out/esc" esc
