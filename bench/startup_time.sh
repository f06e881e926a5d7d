#!/usr/bin/env bash
# Start-up of the engine on the demo beside the bare start-up floor (a
# program of none of the engine's code that starts the same libraries and
# CPython, opens the window and presents once): from process start to the
# first presented frame, the CPU time (user + system) and the peak resident
# memory of that start, headless (dummy video and audio), medians of ten
# runs taken alternately, and the engine's figures as ratios of the floor's.
# Beside them, the editor's test play (quorvane_test_play, straight into the
# Prologue) gives the same figures at the Prologue's first map frame: the
# first frame presented with the free cursor screen on top.
#
#   bench/startup_time.sh [build folder]      (default: build-rel, else build)
#
# QV_STARTUP_ROUNDS sets the number of timed runs (default 10; CI runs one).
#
# A preloaded probe ends the engine and the floor when they first present a
# frame; the test play, whose events the probe reads on through, ends itself
# after that map frame (QV_PROBE_STATE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
if [ -z "$build" ]; then
  if [ -x "$root/build-rel/src/quorvane" ]; then build="$root/build-rel"; else build="$root/build"; fi
fi
build="$(cd "$build" && pwd)"
probe="$build/bench/libqv_first_frame_probe.so"
floor="$build/bench/startup_floor"
[ -x "$build/src/quorvane" ] && [ -x "$build/src/quorvane_test_play" ] && [ -x "$floor" ] && [ -f "$probe" ] || { echo "build $build first" >&2; exit 1; }

play="$(mktemp -d)"
trap 'rm -rf "$play"' EXIT
mkdir -p "$play/saves" "$play/home"
for entry in "$root"/assets/*; do ln -s "$entry" "$play/$(basename "$entry")"; done
ln -s "$root/demo.qvproj" "$play/demo.qvproj"
cd "$play"

# One run of a program to its first frame, or with a second argument to the
# first frame of that state: "wall_us cpu_ms peak_kib".
run_once() {
  local start end status state="${2:-}" frame=1 press=""
  # Up to a state's frame the probe only reads on through the events with
  # START; the program ends itself at that frame.
  [ -n "$state" ] && frame=1000000 && press=s
  start=$(date +%s%N)
  HOME="$play/home" XDG_CACHE_HOME="$play/home/cache" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    QV_PROBE_STATE="$state" QV_PROBE_FRAME="$frame" QV_PROBE_PRESS="$press" LD_PRELOAD="$probe" timeout 60 /usr/bin/time -o "$play/time.txt" -f '%U %S %M' "$1" >"$play/out.txt" 2>&1 &&
    status=0 || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 42 ]; then
    cat "$play/out.txt" >&2
    echo "$1 ended (status $status) before presenting a frame" >&2
    exit 1
  fi
  # /usr/bin/time notes the exit status on a line of its own first.
  read -r user system peak < <(tail -n 1 "$play/time.txt")
  awk -v w=$(( (end - start) / 1000 )) -v u="$user" -v s="$system" -v p="$peak" \
    'BEGIN { printf "%d %.0f %d\n", w, (u + s) * 1000, p }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$play/engine.txt"
: >"$play/floor.txt"
: >"$play/prologue.txt"
rounds="${QV_STARTUP_ROUNDS:-10}"
for ((run = 0; run <= rounds; run++)); do
  engine=$(run_once "$build/src/quorvane")
  floor_run=$(run_once "$floor")
  prologue=$(run_once "$build/src/quorvane_test_play" free)
  # The first round only warms the file cache.
  if [ "$run" -gt 0 ]; then
    echo "$engine" >>"$play/engine.txt"
    echo "$floor_run" >>"$play/floor.txt"
    echo "$prologue" >>"$play/prologue.txt"
  fi
done

report() {
  local name=$1 file=$2
  wall=$(cut -d' ' -f1 "$file" | median)
  cpu=$(cut -d' ' -f2 "$file" | median)
  peak=$(cut -d' ' -f3 "$file" | median)
  printf '%-8s start to first frame %8.1f ms   CPU %6.0f ms   peak RSS %6.1f MiB\n' \
    "$name" "$(awk -v w="$wall" 'BEGIN { print w / 1000 }')" "$cpu" "$(awk -v p="$peak" 'BEGIN { print p / 1024 }')"
}
report engine "$play/engine.txt"
report floor "$play/floor.txt"
report prologue "$play/prologue.txt"
paste -d' ' <(cut -d' ' -f1 "$play/engine.txt" | median) <(cut -d' ' -f1 "$play/floor.txt" | median) \
  <(cut -d' ' -f3 "$play/engine.txt" | median) <(cut -d' ' -f3 "$play/floor.txt" | median) |
  awk '{ printf "engine / floor: time %.2fx, peak RSS +%.1f MiB\n", $1 / $2, ($3 - $4) / 1024 }'
paste -d' ' <(cut -d' ' -f3 "$play/prologue.txt" | median) <(cut -d' ' -f3 "$play/floor.txt" | median) |
  awk '{ printf "first Prologue map frame: peak RSS floor +%.1f MiB\n", ($1 - $2) / 1024 }'
