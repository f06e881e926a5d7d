#!/usr/bin/env bash
# qv_board on the demo's Prologue prints exactly the checked-in report.
#   qv_board_golden.sh <qv_board program> <source tree>
set -euo pipefail
tool="$1"
root="$2"
expected="$root/tests/golden/qv_board_prologue.txt"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
"$tool" "$root/demo.qvproj" 0 --unit Alden --to 17,5 >"$actual"
diff -u "$expected" "$actual"
