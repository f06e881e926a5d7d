#!/usr/bin/env bash
# Builds the test programs (and the programs the suite runs) in a second tree
# with AddressSanitizer and UndefinedBehaviorSanitizer, then runs the whole
# suite there, each test program as one test in one process (a sanitized
# program is slow to start). Any report stops the program that made it and
# fails its test; its output names the test case.
# Leaks of the embedded interpreter's, pybind11's and system libraries' own
# allocations at exit are suppressed by scripts/sanitizer_leaks.supp; a leak
# of the engine's own still fails.
#
#   scripts/test_sanitizers.sh [test program...]
# With test programs named (qv_data_tests, ...), only those are built and
# only their tests run; without, every test program and every test.
#   QV_SANITIZER_BUILD_DIR  build tree (default build-asan)
#   QV_JOBS                 parallel compile jobs and tests (default: one per
#                           core, compiles fewer when memory is short)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_SANITIZER_BUILD_DIR:-$root/build-asan}"
jobs="${QV_JOBS:-$(nproc)}"
compile_jobs="${QV_JOBS:-$("$root/scripts/job_count.sh")}"
# Paths relative to the checkout let ccache reuse objects across clones.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables only: reports still name files and lines, and the
  # tree costs about what the normal one does. NDEBUG as in the normal tree.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_BUILD_BENCH=OFF -DQV_WHOLE_PROGRAM_TESTS=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
fi

# Only what the suite runs: the test programs and the programs they start.
targets=("${@:-qv_test_programs}")
cmake --build "$build" --parallel "$compile_jobs" --target "${targets[@]}"
# Each test program's tests carry its name as a label.
only=()
if [ $# -gt 0 ]; then
  only=(--label-regex "^($(IFS='|'; echo "$*"))\$")
fi

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer_leaks.supp:print_suppressions=0"
# The recorded road replayed in a real window stays with the normal tree: it
# paces itself at the recorded speed (six minutes), and on a small machine a
# sanitized frame overruns its 16 ms, which brings it near the time limit.
# Under the sanitizers the same road plays headless (DemoRoadTest) and a
# program opens a real window (QuorvaneTestPlaySmokeTest).
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 900 \
  --exclude-regex '^DemoRoadWindowReplayTest$' "${only[@]}"
