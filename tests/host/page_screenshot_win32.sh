#!/usr/bin/env bash
# The preferences page as the Windows build draws it: pelmo-messenger.exe runs
# the DLL under Wine on the test run's X display, shows the page, and a
# screenshot of the screen is saved. The page's region must hold a drawing,
# not the bare desktop.
#
#   page_screenshot_win32.sh MESSENGER.exe PLUGIN.dll PICTURE.png
set -euo pipefail
messenger=$1
plugin=$2
picture=$3
[ -n "${DISPLAY:-}" ] || { echo "No X display: run this under xvfb-run (test.sh does)."; exit 1; }

data=$(mktemp -d)
trap 'kill "$host" 2>/dev/null || true; rm -rf "$data"' EXIT
printf '[Settings]\r\nCheckbox1=0\r\nCheckbox2=1\r\n' >"$data/PELMOTOC.INI"
# Its console reads a file: Wine gives a Linux pipe no way to look for bytes
# without blocking. At the end of its input the host runs on, the page shown:
# the host's window at 0,0 (400 x 420), the page inside it at 20,20.
echo "show 20 20" >"$data/input"
wine "$messenger" --plugin "$plugin" --data-dir "$data" --no-notify <"$data/input" >"$data/output.txt" 2>&1 &
host=$!
for _ in $(seq 300); do grep -q "^Edits: " "$data/output.txt" && break; sleep 0.1; done
grep -q "^Edits: " "$data/output.txt" || { echo "The page was not shown:"; cat "$data/output.txt"; exit 1; }
sleep 1  # Wine paints the windows from the host's loop
xwd -root -silent | convert xwd:- "$picture"

# A bare desktop is one colour; the page has frames, edits, buttons and text.
colours=$(convert "$picture" -crop 388x406+20+20 +repage -format %k info:)
echo "Saved $picture; the page's region has $colours colours."
[ "$colours" -ge 8 ] || { echo "The page's region holds no drawing."; exit 1; }
