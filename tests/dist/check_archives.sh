#!/usr/bin/env bash
# What `make dist` put in COPY/dist (make_dist.sh), looked at from outside:
#   - the two archives of one version and SHA256SUMS, nothing else;
#   - each archive one folder named like it, holding the two programs and
#     README.txt, owned by 0/0, dated at the commit, programs 755, text 644;
#     the zip's entries also in UTC, so that they unzip at the commit's time
#     in any time zone;
#   - the text: how to start a program, the question, Esc, the failure
#     boxes and their exit codes, OpenGL 3.3 compatibility profile and Mesa's
#     override for Debian 11's software renderer, the oldest glibc (the one
#     the programs ask for) and Windows, and every credits line of the
#     show's star field (the Windows copy with CRLF line ends);
#   - the Linux programs: stripped, GLIBC_2.31 at the newest (the README
#     names the one they ask for), no C++ runtime from the system, nothing
#     loaded at start but the C library's own libraries, and SDL2's drivers
#     for X11, Wayland, ALSA and PulseAudio and OpenGL opened by name at run
#     time;
#   - the Windows programs: no link time, no debug data, no DLL beside them
#     (no mingw runtime, SDL or libxmp DLL) and no glu32.
# Prints each program's size, and what the Linux programs need.
#
#   check_archives.sh COPY OUTPUT_DIR   (the archives are unpacked there)
set -uo pipefail

copy=$1
dist=$copy/dist
work=$2
failed=0
fail() {
  echo "check_archives: FAIL: $*"
  failed=1
}

version=$(git -C "$copy" describe --tags --always --dirty)
epoch=$(git -C "$copy" log -1 --format=%ct)
linux=tessel-$version-linux-x86_64
windows=tessel-$version-windows-x64
names=$(cd "$dist" && shopt -s nullglob && for f in *; do printf '%s ' "$f"; done)
if [ "$names" != "SHA256SUMS $linux.tar.gz $windows.zip " ]; then
  fail "dist/ holds '$names', not the two archives of $version and SHA256SUMS"
  exit 1
fi
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c fails"

# "mode owner/group name" for every entry, and the times apart.
tar_list=$(tar -tvzf "$dist/$linux.tar.gz" --numeric-owner --full-time |
  awk '{print $1, $2, $NF}')
expected="drwxr-xr-x 0/0 $linux/
-rw-r--r-- 0/0 $linux/README.txt
-rwxr-xr-x 0/0 $linux/tessel1080
-rwxr-xr-x 0/0 $linux/tessel720"
[ "$tar_list" = "$expected" ] || fail "the tarball holds
$tar_list
instead of
$expected"
tar_times=$(tar -tvzf "$dist/$linux.tar.gz" --full-time | awk '{print $4, $5}' | sort -u)
[ "$tar_times" = "$(date -u -d "@$epoch" '+%F %T')" ] ||
  fail "the tarball's times are $tar_times, not the commit's"

zip_list=$(zipinfo "$dist/$windows.zip" | awk 'NR > 1 && $1 ~ /^[-d]/ {print $1, $NF}')
expected="drwxr-xr-x $windows/
-rw-r--r-- $windows/README.txt
-rwxr-xr-x $windows/tessel1080.exe
-rwxr-xr-x $windows/tessel720.exe"
[ "$zip_list" = "$expected" ] || fail "the zip holds
$zip_list
instead of
$expected"
# Each zip entry's time twice: the MS-DOS field, a local time without a
# zone (UTC, odd seconds rounded up), and the extended time field (UT), in
# UTC to the second.
details=$(TZ=UTC zipinfo -v "$dist/$windows.zip")
dos_times=$(sed -n 's/.*last modified on (DOS date\/time): *//p' <<<"$details" | sort -u)
[ "$dos_times" = "$(date -u -d "@$(((epoch + 1) / 2 * 2))" '+%Y %b %-d %T')" ] ||
  fail "the zip's MS-DOS times are $dos_times, not the commit's in UTC"
ut_times=$(sed -n 's/.*last modified on (UT extra field modtime): *\(.*\) UTC$/\1/p' <<<"$details")
{
  [ "$(wc -l <<<"$ut_times")" = 4 ] &&
    [ "$(sort -u <<<"$ut_times")" = "$(date -u -d "@$epoch" '+%Y %b %-d %T')" ]
} || fail "the zip's extended times are '$(sort -u <<<"$ut_times" | tr '\n' ' ')', not the commit's on all 4 entries"

rm -rf "$work"
mkdir -p "$work"
tar -xzf "$dist/$linux.tar.gz" -C "$work"
unzip -q "$dist/$windows.zip" -d "$work"
# Unzipped anywhere on Earth, the files show the commit's time: the extended
# field is what unzip takes, whatever the time zone.
for zone in America/Los_Angeles Asia/Kolkata; do
  there=$work/unzipped-${zone//\//-}
  TZ=$zone unzip -q "$dist/$windows.zip" -d "$there"
  times=$(find "$there/$windows" -printf '%T@\n' | sed 's/\..*//' | sort -u)
  [ "$times" = "$epoch" ] || fail "unzipped in $zone, the files are dated $(tr '\n' ' ' <<<"$times"), not $epoch"
done

# The text, against the show's own credits.
credits=$(sed -n '/CreditsText\[/,/^};/p' "$copy/src/scenes/starfield_scene.cpp" |
  grep -o '"[^"]*"' | tr -d '"' | sed 's/^ *//; s/ *$//; s/:$//' | grep .)
[ -n "$credits" ] || fail "no credits found in src/scenes/starfield_scene.cpp"
for text in "$work/$linux/README.txt" "$work/$windows/README.txt"; do
  plain=$(tr -d '\r' <"$text")
  for needed in "Tessel $version" "Run Fullscreen ?" "Esc quits" "OpenGL 3.3" "compatibility profile" \
    "tessel720" "tessel1080" "./tessel720" "double-click" "Window init fail   (2)" \
    "System init fail   (3)" "Loadbar init fail  (4)" "MESA_GL_VERSION_OVERRIDE=3.3COMPAT ./tessel720" \
    "Windows 7 or later"; do
    grep -qF "$needed" <<<"$plain" || fail "${text#"$work/"} does not say '$needed'"
  done
  while IFS= read -r line; do
    grep -qF "$line" <<<"$plain" || fail "${text#"$work/"} leaves out the credits line '$line'"
  done <<<"$credits"
done
[ "$(grep -c $'\r$' "$work/$windows/README.txt")" = "$(wc -l <"$work/$windows/README.txt")" ] ||
  fail "the Windows README.txt does not end its lines with CRLF"

allowed='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2)$'
for size in 720 1080; do
  program=$work/$linux/tessel$size
  echo "check_archives: tessel$size: $(stat -c %s "$program") bytes in the tarball"
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  echo "check_archives: tessel$size needs: $(tr "\n" " " <<<"$needed")"
  others=$(grep -vE "$allowed" <<<"$needed")
  [ -z "$others" ] || fail "tessel$size loads $(tr "\n" " " <<<"$others") at start"
  symbols=$(objdump -T "$program")
  newest=$(grep -o 'GLIBC_[0-9.]*' <<<"$symbols" | sort -Vu | tail -n 1)
  echo "check_archives: tessel$size: newest glibc symbol version $newest"
  [ "$(printf '%s\n' "$newest" GLIBC_2.31 | sort -V | tail -n 1)" = GLIBC_2.31 ] ||
    fail "tessel$size needs $newest, newer than Debian 11's GLIBC_2.31"
  # The text names the oldest glibc that starts the programs: the newest
  # version they ask for.
  stated=$(grep -o 'glibc [0-9.]* or later' "$work/$linux/README.txt" | awk '{print $2}')
  [ "GLIBC_$stated" = "$newest" ] || fail "README.txt says glibc ${stated:-?}, tessel$size asks for $newest"
  grep -qE 'GLIBCXX_|CXXABI_|GCC_[0-9]' <<<"$symbols" &&
    fail "tessel$size takes the C++ runtime from the system"
  grep -qE '\.symtab|\.debug_' <<<"$(readelf -S "$program")" && fail "tessel$size is not stripped"
  for driver in libX11.so.6 libwayland-client.so.0 libasound.so.2 libpulse-simple.so.0 libGL.so.1; do
    grep -qaF "$driver" "$program" || fail "tessel$size's SDL2 cannot open $driver"
  done
done

for size in 720 1080; do
  program=$work/$windows/tessel$size.exe
  echo "check_archives: tessel$size.exe: $(stat -c %s "$program") bytes in the zip"
  headers=$(x86_64-w64-mingw32-objdump -p "$program")
  grep -q 'Time/Date.*Thu Jan  1 00:00:00 1970' <<<"$headers" ||
    fail "tessel$size.exe carries a link time: $(grep Time/Date <<<"$headers")"
  grep -qE 'Entry 6 0+ 0+ Debug Directory' <<<"$headers" ||
    fail "tessel$size.exe has a debug directory"
  grep -q '\.debug_' <<<"$(x86_64-w64-mingw32-objdump -h "$program")" && fail "tessel$size.exe has debug data"
  dlls=$(sed -n 's/.*DLL Name: //p' <<<"$headers")
  echo "check_archives: tessel$size.exe imports: $(tr "\n" " " <<<"$dlls")"
  grep -iE '^(lib|sdl|xmp)' <<<"$dlls" && fail "tessel$size.exe needs a DLL Windows does not have"
  grep -qi '^glu32' <<<"$dlls" && fail "tessel$size.exe imports glu32: its GLU calls are its own"
done

[ "$failed" = 0 ] || exit 1
echo "check_archives: PASS"
