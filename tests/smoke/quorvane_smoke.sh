#!/usr/bin/env bash
# Smoke test: plays the demo with a real engine program under a virtual X
# server, presses F12 and closes the window, then checks that the program
# ended cleanly and that the screenshot is not blank.
# Usage: quorvane_smoke.sh <program> <repository root> [driver options]
# (the options of drive_window.py).
set -euo pipefail
program="$1"
root="$2"
shift 2
play="$(mktemp -d)"
trap 'rm -rf "$play"' EXIT
ln -s "$root/demo.qvproj" "$play/demo.qvproj"
for entry in "$root"/assets/*; do ln -s "$entry" "$play/"; done
mkdir -p "$play/saves"
cd "$play"
export HOME="$play" XDG_CACHE_HOME="$play/cache" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 640x480x24" /usr/bin/python3 "$root/tests/smoke/drive_window.py" "$program" "$@"
