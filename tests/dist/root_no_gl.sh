#!/usr/bin/env bash
# The Linux release on a machine without OpenGL: the tarball in DIST (a make
# dist output folder) unpacked into a minimal Debian root (cached,
# scripts/debian-root) with the X libraries a desktop has but no libGL, no
# GLVND and no Mesa. The program runs inside it on a virtual X display of
# this machine's, whose socket the root is shown; the X tools stay outside.
# No to the start-up question, then the window cannot be made: the "Window
# init fail" box must appear (found by its title), and Return on its OK ends
# the program with exit code 2, not the loader's message on a terminal.
#
#   root_no_gl.sh SUITE DIST OUTPUT_DIR [PROGRAM]
#
# Exit code 77 (skipped) when not root, or debootstrap or an X tool is missing.
set -uo pipefail

out=$3
program=${4:-tessel720}
source "$(dirname "$0")/root_lib.sh" root_no_gl "$1" "$2"

source "$repo/tests/support/x_session.sh"
require_tools root_no_gl Xvfb xdotool xwininfo import

xvfb_pid=""
show_pid=""
stop_programs() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
set -e

# What SDL's X11 driver opens (libX11 and libXext, the rest if there), as any
# X desktop has them.
packages=(libx11-6 libxext6 libxcursor1 libxi6 libxrandr2 libxss1 libxfixes3)
cache=${TESSEL_DIST_CACHE:-$HOME/.cache/tessel-dist}
debian_prepare "$cache" "$suite" no-gl "${packages[@]}"

rm -rf "$out"
mkdir -p "$out"
overlay=$(mktemp -d "${TMPDIR:-/tmp}/tessel-root-no-gl.XXXXXX")
debian_overlay "$cache/$suite/no-gl" "$overlay"
root=$overlay/root
debian_mount "$root"
mkdir -p /tmp/.X11-unix
debian_bind /tmp/.X11-unix "$root" /tmp/.X11-unix
mkdir -p "$root/opt/tessel"
tar -xzf "$tarball" -C "$root/opt/tessel" --strip-components=1
set +e

fail() {
  echo "root_no_gl $suite: FAIL: $*"
  xwininfo -root -tree 2>/dev/null | grep '^ *0x' | sed 's/^/  window: /'
  sed 's/^/  show: /' "$out/show.log" 2>/dev/null
  exit 1
}
shot() { import -window root "$out/$1.png"; }

# shellcheck disable=SC2016 # expanded by the root's sh
echo "root_no_gl: $(debian_run "$root" sh -c '. /etc/os-release; echo "$PRETTY_NAME"')"
gl=$(debian_run "$root" ldconfig -p | grep -E 'lib(GL|GLX|OpenGL|EGL|GLdispatch)[._]' | sed 's/^\s*//')
[ -z "$gl" ] || fail "the root has OpenGL: $gl"
libraries=$(debian_run "$root" ldd "/opt/tessel/$program")
# shellcheck disable=SC2001 # a prefix on every line, which ${//} cannot anchor
echo "$libraries" | sed "s/^/root_no_gl: ldd $program: /"
grep -q 'not found' <<<"$libraries" && fail "$program needs a library the root does not have"

log_prefix=root_no_gl
start_screen 1280x720
debian_run "$root" DISPLAY="$DISPLAY" XDG_SESSION_TYPE=x11 SDL_VIDEODRIVER=x11 \
  "/opt/tessel/$program" >"$out/show.log" 2>&1 &
show_pid=$!

# SDL's boxes have a name and no class; a box of our own (a server without
# core fonts) would have the program's class: either will do here.
question=$(find_window '"bRIGHTMOOR 2011 - Tessel": ' 30) || fail "no start-up question"
press "$question" Escape
box=$(find_window '"Window init fail": ' 30) || fail "no \"Window init fail\" box"
sleep 0.2
shot failure_box
press "$box" Return
expect_exit_within "$(now)" 2000 "Return on the box's OK" 2
echo "root_no_gl $suite: PASS"
