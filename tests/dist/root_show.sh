#!/usr/bin/env bash
# The Linux release on a machine that has nothing of ours: the tarball in
# DIST (a make dist output folder) unpacked into a minimal Debian root
# (cached, scripts/debian-root) with a graphics driver (Mesa), Xvfb and what
# the end-to-end helpers need, but no compiler, no -dev package and no GLU
# (libglu1-mesa). Inside it tests/app/e2e_show.sh plays each program
# (tessel720, or those named) to the cyan emblem and ends it with Esc.
#
#   root_show.sh SUITE DIST OUTPUT_DIR [PROGRAM...]
#
# MESA_GL_VERSION_OVERRIDE, when set, is passed on to the programs: Debian
# 11's software renderer (llvmpipe, Mesa 20.3) has what the show uses but
# offers the compatibility profile at OpenGL 3.1 only (its core profile is
# 4.5); Mesa's drivers for graphics cards offer more.
#
# Exit code 77 (skipped) when not root or debootstrap is missing.
set -uo pipefail

out=$3
source "$(dirname "$0")/root_lib.sh" root_show "$1" "$2"
shift 3
programs=("${@:-tessel720}")
set -e

# The driver and the X server; Xvfb's recommended core fonts, which SDL's own
# message boxes need; the e2e helpers' X tools and ImageMagick. No GLU: the
# programs have their own.
packages=(libgl1-mesa-dri libgl1 xvfb xfonts-base xdotool x11-utils imagemagick)
cache=${TESSEL_DIST_CACHE:-$HOME/.cache/tessel-dist}
debian_prepare "$cache" "$suite" play "${packages[@]}"

rm -rf "$out"
mkdir -p "$out"
overlay=$(mktemp -d "${TMPDIR:-/tmp}/tessel-root-show.XXXXXX")
debian_overlay "$cache/$suite/play" "$overlay"
root=$overlay/root
debian_mount "$root"
debian_bind "$repo/tests" "$root" /tessel/tests ro
debian_bind "$out" "$root" /tessel/out
mkdir -p "$root/opt/tessel"
tar -xzf "$tarball" -C "$root/opt/tessel" --strip-components=1
set +e

fail() {
  echo "root_show $suite: FAIL: $*"
  exit 1
}
# shellcheck disable=SC2016 # expanded by the root's sh
echo "root_show: $(debian_run "$root" sh -c '. /etc/os-release; echo "$PRETTY_NAME"'), glibc $(debian_run "$root" ldd --version | head -n 1 | awk '{print $NF}')"
for tool in cc gcc g++ c++ ld; do
  debian_run "$root" sh -c "command -v $tool" >/dev/null && fail "the root has a $tool"
done
debian_run "$root" ldconfig -p | grep -q 'libGLU\.so' && fail "the root has libGLU"
for program in "${programs[@]}"; do
  libraries=$(debian_run "$root" ldd "/opt/tessel/$program")
  # shellcheck disable=SC2001 # a prefix on every line, which ${//} cannot anchor
  echo "$libraries" | sed "s/^/root_show: ldd $program: /"
  grep -q 'not found' <<<"$libraries" && fail "$program needs a library the root does not have"
  # These runs are about the programs starting and stopping where a user
  # unpacks them; that Esc ends the show within a second is tests/app's
  # business, on a machine given to it. Here the frames of a busy machine's
  # software renderer may take a few tenths of a second each.
  debian_run "$root" ${MESA_GL_VERSION_OVERRIDE:+MESA_GL_VERSION_OVERRIDE=$MESA_GL_VERSION_OVERRIDE} \
    TESSEL_E2E_EXIT_SLACK_MS="${TESSEL_E2E_EXIT_SLACK_MS:-2000}" \
    /bin/bash /tessel/tests/app/e2e_show.sh "/opt/tessel/$program" \
    "/tessel/out/$program" esc || fail "$program did not play (pictures and log: $out/$program)"
done
echo "root_show $suite: PASS"
