#!/usr/bin/env bash
# The engine stays free of Qt: the `quorvane` program records no Qt library,
# and no header or source outside src/editor includes one.
# Usage: engine_links_no_qt.sh <quorvane program> <source folder>
set -u
program="$1"
source_dir="$2"
status=0

if readelf -d "$program" | grep -i 'NEEDED.*libQt'; then
  echo "FAIL: $program links Qt"
  status=1
fi

if grep -rlE '#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/[^>"]*|qt[^>"]*)[>"]' \
     "$source_dir/src" --include='*.h' --include='*.cpp' --include='*.def' | grep -v "^$source_dir/src/editor/"; then
  echo "FAIL: engine files above include Qt"
  status=1
fi
exit $status
