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
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$play"
}
trap cleanup EXIT
ln -s "$root/demo.qvproj" "$play/demo.qvproj"
for entry in "$root"/assets/*; do ln -s "$entry" "$play/"; done
mkdir -p "$play/saves"
cd "$play"
export HOME="$play" XDG_CACHE_HOME="$play/cache" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# No session bus here: an address that refuses at once keeps SDL's D-Bus
# client from forking a bus launcher, a child that can hang for good in a
# sanitized program whose other threads hold its allocator's lock.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$play/no-session-bus"

# The server picks a free display number itself and writes it once it takes
# connections: two servers started at once (other test runs on the machine)
# cannot race for the same number, and nothing waits a fixed time.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$play/display" 2>"$play/server.log" &
server=$!
deadline=$((SECONDS + 120))
until grep -q '^[0-9]\+$' "$play/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual X server did not start:" >&2
    cat "$play/server.log" >&2
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "the virtual X server took no connections within 120 s" >&2
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$play/display")"
/usr/bin/python3 "$root/tests/smoke/drive_window.py" "$program" "$@"
