#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures: Morvex on a fresh demo game under Xvfb (the real xcb platform),
# driven through the keyboard and mouse as a user would (Ctrl+O, the kind chosen, the path
# typed), one library window of each kind and the Preview; Sigilmark too once the demo game
# has a Wine prefix for it. Writes small PNGs to docs/.
#
# It doubles as a check of the real platform: it fails when a library window does not show its
# icons at once, or when File > Exit leaves the process running.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-$root/docs}

scripts/install-deps.sh xdotool openbox
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build -j2 --target morvex morvex-cli >/dev/null

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, and a temporary folder of our own: the single-instance identity lives
# there, so another Morvex on this machine is not taken for ours.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
export QT_QPA_PLATFORM=xcb
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR" "$out"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager, so that windows have frames and take the keyboard as on a desktop.
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 1

build/cli/morvex-cli demo-game "$work/demo-game" >/dev/null
printf '[Folders]\r\nXWingAlliance=%s/demo-game/\r\n' "$work" >"$work/morvex.ini"
resdata=$(cd "$work/demo-game" && ls -d [Rr]esdata)

shot() {  # shot NAME: the whole screen, as a small PNG of 256 colours
    sleep 0.7
    import -window root -dither None -colors 256 "PNG8:$out/$1.png"
    echo "wrote $out/$1.png ($(stat -c %s "$out/$1.png") bytes)"
}

window_of() {  # window_of TITLE-REGEX: the id of the first visible window with that title
    local id=""
    for _ in $(seq 100); do  # windows come and go meanwhile: search again until one is there
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "No window titled $1" >&2; exit 1; }
    echo "$id"
}

# Ctrl+O, the kind chosen in the chooser (moving down from the item chosen last), the path
# typed into the file dialog, Return.
open_library() {  # open_library DOWN-PRESSES FILE
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key ctrl+o
    window_of '^Open project$' >/dev/null
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    window_of '^Open DAT file$' >/dev/null
    sleep 0.3
    xdotool type --delay 5 "$work/demo-game/$resdata/$2"
    xdotool key Return
    sleep 1
}

click_at() {  # click_at WINDOW X Y: a left click at x, y of the window's client area
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
}

(cd "$work" && exec "$root/build/shell/morvex") &
app_pid=$!
main=$(window_of 'Morvex 0.72b')
sleep 1
# The toolbar sits below the menu bar; its buttons are 22 high at top 6 within it.
menu_height=${MORVEX_MENU_HEIGHT:-19}
button_y=$((menu_height + 17))

open_library 0 HULLDEMO.DAT
# The HULL window shows its green icons with no further action.
import -window root "$work/hull.png"
lime=$(convert "$work/hull.png" -fx 'g>0.3 && r<0.15 && b<0.15' -format '%[fx:mean]' info:)
if ! awk -v f="$lime" 'BEGIN { exit !(f > 0.002) }'; then
    echo "The HULL window shows no icons after Open (lime share $lime)" >&2
    exit 1
fi
open_library 1 MAPDEMO.DAT
open_library 1 SHIPDEMO.DAT
click_at "$main" 380 "$button_y"  # Resdata: hide the editor
click_at "$main" 460 "$button_y"  # Preview: show it
preview=$(window_of '^Preview$')
click_at "$preview" 48 44  # its Refresh: the pictures of craft 1
shot morvex-libraries

click_at "$main" 460 "$button_y"  # Preview: hide it
open_library 1 MISSDEMO.DAT
shot morvex-missions

# Exit with the Preview shown ends the program.
click_at "$main" 460 "$button_y"
window_of '^Preview$' >/dev/null
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "Morvex still runs after File > Exit" >&2
    exit 1
fi
app_pid=""

if [ -f "$work/demo-game/wineprefix/system.reg" ]; then
    cmake --build build -j2 --target sigilmark >/dev/null
    (cd "$work" && WINEPREFIX="$work/demo-game/wineprefix" exec "$root/build/rectangles/sigilmark") &
    app_pid=$!
    sigilmark=$(window_of 'Sigilmark')
    sleep 1
    # Open LICON and Open SHIPLIST start in the demo's Frontres\Sigilmarks folder: the names
    # typed, Return; then the fourth ship line clicked, so that its frame shows on the sheet.
    click_at "$sigilmark" 596 28
    window_of '^Open licon$' >/dev/null
    sleep 0.3
    xdotool type --delay 5 licon.bmp
    xdotool key Return
    sleep 0.5
    click_at "$sigilmark" 596 76
    window_of '^Open shiplist$' >/dev/null
    sleep 0.3
    xdotool key Return
    sleep 0.5
    click_at "$sigilmark" 100 392
    shot sigilmark
    kill "$app_pid" 2>/dev/null || true
    app_pid=""
else
    echo "Sigilmark skipped: the demo game has no Wine prefix yet"
fi
