#!/usr/bin/env bash
# Start-up time of the engine on the demo: from process start to the first
# presented frame, headless (dummy video and audio), median of ten runs.
#
#   bench/startup_time.sh [build folder]      (default: build-rel, else build)
#
# A preloaded probe ends the process when it first presents a frame.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-}"
if [ -z "$build" ]; then
  if [ -x "$root/build-rel/src/quorvane" ]; then build="$root/build-rel"; else build="$root/build"; fi
fi
build="$(cd "$build" && pwd)"
probe="$build/bench/libqv_first_frame_probe.so"
[ -x "$build/src/quorvane" ] && [ -f "$probe" ] || { echo "build $build first" >&2; exit 1; }

play="$(mktemp -d)"
trap 'rm -rf "$play"' EXIT
mkdir -p "$play/saves" "$play/home"
for entry in "$root"/assets/*; do ln -s "$entry" "$play/$(basename "$entry")"; done
ln -s "$root/demo.qvproj" "$play/demo.qvproj"
cd "$play"

times=()
for run in 1 2 3 4 5 6 7 8 9 10 11; do
  start=$(date +%s%N)
  HOME="$play/home" XDG_CACHE_HOME="$play/home/cache" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    LD_PRELOAD="$probe" "$build/src/quorvane" >"$play/out.txt" 2>&1 && status=0 || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 42 ]; then
    cat "$play/out.txt" >&2
    echo "the engine ended (status $status) before presenting a frame" >&2
    exit 1
  fi
  # The first run only warms the file cache.
  [ "$run" -gt 1 ] && times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
printf 'start to first frame, microseconds: %s\n' "${sorted[*]}"
awk -v a="${sorted[4]}" -v b="${sorted[5]}" 'BEGIN { printf "median: %.1f ms\n", (a + b) / 2000 }'
