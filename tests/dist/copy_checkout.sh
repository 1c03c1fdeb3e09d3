#!/usr/bin/env bash
# A clean copy of a checkout as it stands: a clone of its HEAD, with the
# working tree's edits laid over it (changed, new and removed files; ignored
# files and build trees stay behind). A committed checkout gives a plain
# clone; one with edits gives the same "-dirty" tree every time it is copied,
# so that two copies build alike.
#
#   copy_checkout.sh CHECKOUT DEST
set -euo pipefail

src=$(cd "$1" && pwd)
dest=$2
export GIT_OPTIONAL_LOCKS=0

rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
git clone -q --no-hardlinks "$src" "$dest"
git -C "$dest" checkout -q --detach "$(git -C "$src" rev-parse HEAD)"

# What the checkout has on disk: its tracked files and the new ones.
wanted=$(mktemp)
trap 'rm -f "$wanted"' EXIT
(cd "$src" && git ls-files -z -c -o --exclude-standard | xargs -0 -r ls -d -- 2>/dev/null | sort -u) >"$wanted"
# Out of the copy whatever the checkout no longer has...
(cd "$dest" && git ls-files | sort -u) | comm -23 - "$wanted" | (cd "$dest" && xargs -r -d '\n' rm -f --)
# ...and in it every file as the checkout has it.
(cd "$src" && tr '\n' '\0' <"$wanted" | xargs -0 -r cp -a --parents -t "$dest")
