#!/usr/bin/env bash
# Configures (once) and builds the engine, tests, benchmarks and tools in build/.
#   QV_BUILD_DIR  build tree (default build)
#   QV_JOBS       parallel compile jobs (default: one per core, fewer when
#                 free memory would not hold them: a compile of the larger
#                 batches of sources takes up to about 2 GiB)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
jobs="${QV_JOBS:-$("$root/scripts/job_count.sh")}"
# Paths relative to the checkout let ccache reuse objects across clones.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$jobs"
