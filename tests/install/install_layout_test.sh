#!/usr/bin/env bash
# Installs the build into a fresh staging folder, as a package build does (DESTDIR, prefix
# /usr), and checks what a desktop reads there: every installed file in its place, the desktop
# entry and the AppStream metainfo accepted by their validators, the man page without warnings,
# the Debian copyright file, and one version everywhere it is written.
#   install_layout_test.sh <build-dir> <project-version>
set -euo pipefail

build=$1
version=$2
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
    share/batukey/Keys.default.txt share/batukey/Pads.default.ini
    share/applications/org.example.batukey.desktop
    share/metainfo/org.example.batukey.metainfo.xml
    share/man/man1/batukey.1
    share/doc/batukey/copyright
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

# A machine-readable Debian copyright file covering every file of the package.
copyright=$prefix/share/doc/batukey/copyright
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'Upstream-Name: Batukey' "$copyright" || fail "the copyright file names no upstream"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file does not cover every file"
grep -q '^License: ' "$copyright" || fail "the copyright file names no licence"

# The version the package and the About box carry is the one the documents name.
grep -q "^\.TH BATUKEY 1 [0-9-]* \"Batukey $version\"" "$prefix/share/man/man1/batukey.1" ||
    fail "the man page does not name version $version"
for page in "$prefix"/share/batukey/doc/index*.html; do
    grep -qF "<footer>Batukey $version</footer>" "$page" || fail "$page does not name version $version"
done
newest_release=$(grep -m1 -o '<release version="[^"]*"' "$prefix/share/metainfo/org.example.batukey.metainfo.xml" ||
    true)
[[ $newest_release == "<release version=\"$version\"" ]] ||
    fail "the metainfo's newest release is not $version: $newest_release"

# Nothing but what is listed above and the rest of the data folder.
unexpected=$(cd "$prefix" && find . -type f ! -path './share/batukey/*' ! -path './share/icons/*' \
    ! -path './bin/batukey' ! -path './share/applications/*' ! -path './share/metainfo/*' \
    ! -path './share/man/*' ! -path './share/doc/batukey/*')
[[ -z $unexpected ]] || fail "installed beyond the layout: $unexpected"

((failures == 0)) || exit 1
echo "install layout: all checks passed"
