#!/usr/bin/env bash
# Installs the build into a fresh staging folder, as a package build does (DESTDIR, prefix
# /usr), and checks what a desktop reads there: every installed file in its place, the desktop
# entry and the AppStream metainfo accepted by their validators, the man page without warnings.
#   install_layout_test.sh <build-dir>
set -euo pipefail

build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
prefix=$stage/usr

expected=(
    bin/batukey
    share/batukey/lang/English.ini share/batukey/lang/Espanol.ini share/batukey/lang/Portugues.ini
    share/batukey/doc/index.html share/batukey/doc/index-en.html share/batukey/doc/index-es.html
    share/batukey/kit/kick.wav share/batukey/kit/ride.wav
    share/batukey/Keys.default.txt
    share/applications/org.example.batukey.desktop
    share/metainfo/org.example.batukey.metainfo.xml
    share/man/man1/batukey.1
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/batukey.png")
done
for file in "${expected[@]}"; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
[[ -x $prefix/bin/batukey ]] || fail "bin/batukey is not executable"

# Each icon is the size its folder names.
for icon in "$prefix"/share/icons/hicolor/*/apps/batukey.png; do
    folder_size=$(basename "$(dirname "$(dirname "$icon")")")
    actual=$(identify -format '%wx%h' "$icon")
    [[ $actual == "$folder_size" ]] || fail "$icon is $actual"
done

# The default key map binds every line to a kit file that is installed.
while IFS=';' read -r code path; do
    path=${path%$'\r'}
    [[ -f $prefix/share/batukey/$path ]] || fail "Keys.default.txt binds $code to a missing $path"
done <"$prefix/share/batukey/Keys.default.txt"

# Some errors are only announced as "will be fatal in the future", with a zero exit code.
desktop_report=$(desktop-file-validate "$prefix/share/applications/org.example.batukey.desktop" 2>&1) ||
    fail "desktop-file-validate: $desktop_report"
! grep -q 'error' <<<"$desktop_report" || fail "desktop-file-validate: $desktop_report"
grep -qx 'Categories=.*Audio;.*Music;.*' "$prefix/share/applications/org.example.batukey.desktop" ||
    fail "the desktop entry lacks the categories Audio and Music"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.batukey.metainfo.xml" ||
    fail "appstreamcli validate"

man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/batukey.1" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "man page warnings: $man_warnings"

# Nothing but what is listed above and the rest of the data folder.
unexpected=$(cd "$prefix" && find . -type f ! -path './share/batukey/*' ! -path './share/icons/*' \
    ! -path './bin/batukey' ! -path './share/applications/*' ! -path './share/metainfo/*' \
    ! -path './share/man/*')
[[ -z $unexpected ]] || fail "installed beyond the layout: $unexpected"

((failures == 0)) || exit 1
echo "install layout: all checks passed"
