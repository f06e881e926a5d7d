#!/usr/bin/env bash
# qv_board on the demo's Prologue prints exactly the checked-in reports:
# the board with Alden's moves, Brisa's reach with her javelin, the
# threat grids, Alden's attack on Vesk under "Classic" from combat
# stream state 42, and the AI decisions of raider 101 (its group not
# ready) and of the guard Vesk (nothing in range).
#   qv_board_golden.sh <qv_board program> <source tree>
set -euo pipefail
tool="$1"
root="$2"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
"$tool" "$root/demo.qvproj" 0 --unit Alden --to 17,5 >"$actual"
diff -u "$root/tests/golden/qv_board_prologue.txt" "$actual"
"$tool" "$root/demo.qvproj" 0 --unit Brisa --item Javelin >"$actual"
diff -u "$root/tests/golden/qv_board_prologue_item.txt" "$actual"
"$tool" "$root/demo.qvproj" 0 --threat >"$actual"
diff -u "$root/tests/golden/qv_board_prologue_threat.txt" "$actual"
"$tool" "$root/demo.qvproj" 0 --fight Alden Vesk --mode Classic --state 42 >"$actual"
diff -u "$root/tests/golden/qv_board_prologue_fight.txt" "$actual"
{ "$tool" "$root/demo.qvproj" 0 --ai 101 && "$tool" "$root/demo.qvproj" 0 --ai Vesk; } >"$actual"
diff -u "$root/tests/golden/qv_board_prologue_ai.txt" "$actual"
