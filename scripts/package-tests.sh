#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the release build (build/), checks it and its desktop files
# with Debian's own checkers, installs it, runs the installed programs from outside the source
# tree on a demo game, checks that nothing was written into the install prefix, and removes it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dpkg-dev lintian desktop-file-utils appstream
root=$PWD
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

cmake --build build -j "$(nproc)"
rm -rf build/package
(cd build && cpack -G DEB -B "$root/build/package" >/dev/null)
deb=$(ls build/package/morvex_*_amd64.deb)
echo "package: $deb"

desktop-file-validate desktop/org.morvex.Morvex.desktop desktop/org.morvex.Sigilmark.desktop
appstreamcli validate --no-net build/desktop/org.morvex.Morvex.metainfo.xml \
    build/desktop/org.morvex.Sigilmark.metainfo.xml
# The screenshots of docs/ are listed once the pictures have a web address (AppStream takes no
# other): a configure with an example address shows that the list then validates too.
cmake -S . -B build/screenshot-check -G Ninja -DMORVEX_TESTS=OFF \
    -DMORVEX_SCREENSHOT_URL=https://example.org/morvex/docs >/dev/null
grep -q "<screenshots>" build/screenshot-check/desktop/org.morvex.Morvex.metainfo.xml
appstreamcli validate --no-net build/screenshot-check/desktop/org.morvex.Morvex.metainfo.xml \
    build/screenshot-check/desktop/org.morvex.Sigilmark.metainfo.xml
lintian --fail-on error --suppress-tags no-manual-page "$deb"

if dpkg-query -W -f='${Status}' morvex 2>/dev/null | grep -q "install ok installed"; then
    echo "morvex is installed on this machine already: the package test leaves it alone" >&2
    exit 1
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$root/$deb" >/dev/null

work=$(mktemp -d)
trap '$SUDO env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq morvex >/dev/null; rm -rf "$work"' EXIT
cd "$work"
export HOME=$work/home XDG_DATA_HOME= XDG_CONFIG_HOME=
mkdir -p "$HOME"
touch "$work/before"
for file in /usr/bin/morvex /usr/bin/sigilmark /usr/bin/morvex-cli /usr/share/morvex/Help.txt \
    /usr/share/applications/org.morvex.Morvex.desktop /usr/share/metainfo/org.morvex.Morvex.metainfo.xml \
    /usr/share/icons/hicolor/256x256/apps/org.morvex.Morvex.png /usr/share/man/man1/morvex-cli.1.gz; do
    [ -e "$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

/usr/bin/morvex-cli --version | grep -q "GPL-3.0-or-later"
/usr/bin/morvex-cli --help | grep -q "demo-game"
/usr/bin/morvex-cli help check | grep -q "check"
man -w morvex-cli >/dev/null 2>&1 || zcat /usr/share/man/man1/morvex-cli.1.gz | grep -q "morvex-cli"
/usr/bin/morvex-cli demo-game "$work/game" >/dev/null
/usr/bin/morvex-cli check "$work/game" > check.txt || { cat check.txt; echo "check found errors" >&2; exit 1; }

# The GUI programs start on the demo game and keep running until stopped.
mkdir -p "$HOME/.config/Morvex 0.72b"
printf '[Folders]\r\nXWingAlliance=%s/game/\r\n' "$work" > "$HOME/.config/Morvex 0.72b/morvex.ini"
for program in morvex sigilmark; do
    status=0
    WINEPREFIX=$work/game/wineprefix QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/$program \
        > "$program.log" 2>&1 || status=$?
    if [ "$status" -ne 124 ]; then
        cat "$program.log"
        echo "$program ended by itself (exit $status) instead of running" >&2
        exit 1
    fi
done
[ -d "$HOME/.local/share/Morvex 0.72b/OutPut" ] || { echo "no OutPut folder in the user's data folder" >&2; exit 1; }

written=$(find /usr -newer "$work/before" -not -type d 2>/dev/null | head -5)
if [ -n "$written" ]; then
    echo "the installed programs wrote into /usr:" >&2
    echo "$written" >&2
    exit 1
fi
# The README's install from source: cmake --install, here into a prefix of its own.
cmake --install "$root/build" --prefix "$work/prefix" >/dev/null
for file in bin/morvex bin/sigilmark bin/morvex-cli share/morvex/Help.txt \
    share/applications/org.morvex.Sigilmark.desktop share/metainfo/org.morvex.Sigilmark.metainfo.xml \
    share/icons/hicolor/16x16/apps/org.morvex.Morvex.png share/icons/hicolor/scalable/apps/org.morvex.Morvex.svg \
    share/man/man1/morvex-cli.1*; do
    compgen -G "$work/prefix/$file" >/dev/null || { echo "cmake --install left out $file" >&2; exit 1; }
done
"$work/prefix/bin/morvex-cli" --version | grep -q "GPL-3.0-or-later"
"$work/prefix/bin/morvex-cli" check "$work/game" >/dev/null
echo "package test: ok"
