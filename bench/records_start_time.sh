#!/usr/bin/env bash
# Test play of the demo from process start to its free screen (the fifth
# presented frame), headless, with an empty cross-save records file and
# with one of 500,000 records that does not yet list the demo's units, so
# the start must add them. Median of five runs each; the records file is
# put back before every run. Also counts the writes of the records file in
# one run's log.
#
#   bench/records_start_time.sh [build folder] [record count]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
count="${2:-500000}"
probe="$build/bench/libqv_first_frame_probe.so"
program="$build/src/quorvane_test_play"
[ -x "$program" ] && [ -f "$probe" ] || { echo "build $build first" >&2; exit 1; }

play="$(mktemp -d)"
trap 'rm -rf "$play"' EXIT
mkdir -p "$play/saves" "$play/home" "$play/records"
for entry in "$root"/assets/*; do ln -s "$entry" "$play/$(basename "$entry")"; done
ln -s "$root/demo.qvproj" "$play/demo.qvproj"
python3 - "$play/records" "$count" <<'PY'
import json, sys
folder, count = sys.argv[1], int(sys.argv[2])
def save(name, records):
    with open(f"{folder}/{name}", "w") as out:
        json.dump({"format": "quorvane-save", "version": 1, "data": records}, out, separators=(",", ":"))
save("empty.p", [])
save("large.p", [{"$t": "dict", "items": [["nid", f"record_{i:07d}"], ["value", i]]} for i in range(count)])
PY
records="$play/saves/quorvane_demo-persistent_records.p"
printf 'records file of %s records: %s bytes\n' "$count" "$(stat -c %s "$play/records/large.p")"
cd "$play"

run() {
  cp "$play/records/$1.p" "$records"
  local start end status
  start=$(date +%s%N)
  HOME="$play/home" XDG_CACHE_HOME="$play/home/cache" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    QV_PROBE_FRAME=5 LD_PRELOAD="$probe" "$program" >"$play/out.txt" 2>&1 && status=0 || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 42 ]; then
    cat "$play/out.txt" >&2
    echo "test play ended (status $status) before its fifth frame" >&2
    exit 1
  fi
  echo $(( (end - start) / 1000 ))
}

for kind in empty large; do
  run "$kind" >/dev/null  # warms the file cache
  times=()
  for n in 1 2 3 4 5; do times+=("$(run "$kind")"); done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  log="$(find "$play/home" -name '*.log' -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-)"
  writes=0
  [ -n "$log" ] && writes=$(grep -c "Saving persistent data to" "$log" || true)
  awk -v k="$kind" -v m="${sorted[2]}" -v w="$writes" \
    'BEGIN { printf "%-6s records: start to free screen %.1f ms (median of 5); records file writes: %s\n", k, m / 1000, w }'
done
