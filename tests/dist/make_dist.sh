#!/usr/bin/env bash
# `make dist` in a clean copy of the checkout (copy_checkout.sh), then
# `sha256sum -c`; a copy already made from the same inputs is kept (below). Given the folder of an earlier copy, the archives must be
# byte for byte those of that copy; where they are not, the files inside
# that differ are named. Copy the earlier copy for that, not a checkout that
# others may be editing meanwhile: the two must hold the same tree.
#
#   make_dist.sh CHECKOUT COPY [EARLIER_COPY]
#
# Exit code 77 (skipped) when not root: the Linux build needs a Debian root.
set -uo pipefail

checkout=$1
copy=$2
earlier=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "make_dist: make dist needs root (a Debian root, chroot and mounts); skipping"
  exit 77
fi
fail() {
  echo "make_dist: FAIL: $*"
  exit 1
}

# What the archives are made from: the checkout's files as copy_checkout.sh
# lays them out, the commit and its name, this machine's packages (the
# cross compiler, cmake, zip ...) and those of the Debian root the Linux
# build runs in. A copy made from the same is kept as it is, builds and all:
# a second `make test` then spends no time on a release it has made already.
# TESSEL_DIST_FRESH=1 makes it again regardless.
inputs_key() {
  {
    git -C "$checkout" describe --tags --always --dirty
    git -C "$checkout" rev-parse HEAD
    (cd "$checkout" && git ls-files -z -c -o --exclude-standard | xargs -0 -r ls -d -- 2>/dev/null |
      sort | tr '\n' '\0' | xargs -0 -r sha256sum)
    dpkg-query -W -f '${Package} ${Version}\n'
    cat "${TESSEL_DIST_CACHE:-$HOME/.cache/tessel-dist}/bullseye/build/var/lib/dpkg/status" 2>/dev/null
  } | sha256sum | cut -d' ' -f1
}
key=$(inputs_key)
stamp=$copy.inputs
if [ "${TESSEL_DIST_FRESH:-0}" != 1 ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ] &&
  [ -f "$copy/dist/SHA256SUMS" ]; then
  echo "make_dist: $copy was made from these same inputs (${key:0:16}...): kept, not made again"
else
  rm -f "$stamp"
  bash "$here/copy_checkout.sh" "$checkout" "$copy" || fail "could not copy the checkout"
  echo "make_dist: $(git -C "$copy" describe --tags --always --dirty) copied to $copy"
  start=$SECONDS
  make -C "$copy" dist || fail "make dist failed"
  echo "make_dist: make dist took $((SECONDS - start)) s"
  echo "$key" >"$stamp"
fi
(cd "$copy/dist" && sha256sum -c SHA256SUMS) || fail "sha256sum -c fails"

[ -n "$earlier" ] || exit 0
# One list of names on both sides first, then the bytes.
diff -u <(cd "$earlier/dist" && ls) <(cd "$copy/dist" && ls) || fail "the two copies made different files"
compare=$copy-compare
same=1
for file in $(cd "$copy/dist" && ls); do
  if cmp -s "$earlier/dist/$file" "$copy/dist/$file"; then
    echo "make_dist: $file: the same bytes ($(sha256sum <"$copy/dist/$file" | cut -c1-16)...)"
    continue
  fi
  same=0
  echo "make_dist: $file differs between $earlier and $copy"
  case "$file" in
    *.tar.gz | *.zip)
      rm -rf "$compare"
      mkdir -p "$compare/earlier" "$compare/this"
      for side in earlier this; do
        from=$earlier/dist/$file
        [ "$side" = this ] && from=$copy/dist/$file
        case "$file" in
          *.zip) unzip -q "$from" -d "$compare/$side" ;;
          *) tar -xzf "$from" -C "$compare/$side" ;;
        esac
      done
      diff -rq "$compare/earlier" "$compare/this" | sed 's/^/  /' ||
        echo "  the files inside are the same: the archive's order, times, owners or modes differ"
      ;;
  esac
done
[ "$same" = 1 ] || fail "make dist is not reproducible"
echo "make_dist: both copies made the same archives"
