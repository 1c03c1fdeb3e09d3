#!/usr/bin/env bash
# `make dist` in a clean copy of the checkout (copy_checkout.sh), then
# `sha256sum -c`. Given the folder of an earlier copy, the archives must be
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

bash "$here/copy_checkout.sh" "$checkout" "$copy" || fail "could not copy the checkout"
echo "make_dist: $(git -C "$copy" describe --tags --always --dirty) copied to $copy"
start=$SECONDS
make -C "$copy" dist || fail "make dist failed"
echo "make_dist: make dist took $((SECONDS - start)) s"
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
