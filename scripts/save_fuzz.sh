#!/usr/bin/env bash
# Loads the whole set of damaged copies of the demo's saves through the
# public load functions in one process (the CI runs a sample of it as
# SaveFuzzTest), then test-plays damaged copies of the demo's levels with
# the real quorvane_test_play program, and prints the tables of outcomes.
#
#   scripts/save_fuzz.sh [rounds] [program rounds]   (default 2000 and 60)
#   QV_BUILD_DIR   build tree holding the test programs (default build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
rounds="${1:-2000}"
program_rounds="${2:-60}"
if [ ! -x "$build/tests/qv_model_tests" ] || [ ! -x "$build/src/quorvane_test_play" ]; then
  QV_BUILD_DIR="$build" "$root/scripts/build.sh"
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QV_SOURCE_DIR="$root"
status=0
QV_SAVE_FUZZ_ROUNDS="$rounds" "$build/tests/qv_model_tests" \
  --gtest_filter='SaveFuzzTest.*' --gtest_brief=1 || status=1
/usr/bin/python3 "$root/tests/smoke/damaged_level_play.py" "$build/src/quorvane_test_play" "$root" \
  "$program_rounds" || status=1
exit $status
