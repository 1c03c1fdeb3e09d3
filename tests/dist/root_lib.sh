# shellcheck shell=bash
# Shared by the dist tests that run the Linux release in a Debian root
# (root_show.sh, root_no_gl.sh): the checks before anything is made, the
# tarball to unpack, the cached roots (scripts/debian-root) and the teardown
# of the root's mounts and overlay, whatever ends the script.
#
#   source root_lib.sh WHO SUITE DIST
#
# Sets suite, dist, tarball, here (tests/dist), repo (the checkout) and
# overlay (empty until the caller makes one; removed at exit). Exits 77
# (skipped) when not root or debootstrap is missing. A caller that starts
# programs defines stop_programs, which the teardown calls first.

root_who=$1
suite=$2
dist=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
  echo "$root_who: needs root and debootstrap (a Debian root, chroot and mounts); skipping"
  exit 77
fi
tarball=$(find "$dist" -maxdepth 1 -name 'tessel-*-linux-x86_64.tar.gz' 2>/dev/null | head -n 1)
[ -n "$tarball" ] || {
  echo "$root_who: no Linux tarball in $dist"
  exit 1
}

debian_who="$root_who $suite"
source "$repo/scripts/debian-root"
overlay=""
root_cleanup() {
  local status=$?
  trap - EXIT INT TERM
  if declare -F stop_programs >/dev/null; then stop_programs; fi
  debian_unmount
  [ -n "$overlay" ] && debian_remove "$overlay"
  exit "$status"
}
trap root_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
