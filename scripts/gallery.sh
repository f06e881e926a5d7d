#!/usr/bin/env bash
# Draws every screen of the screen gallery (tests/gallery) from the demo,
# headless, into build/gallery/: <family>/<screen>.png and <screen>@3x.png,
# and one contact sheet per family, <family>.png. The layout check runs
# over each screen as it is drawn; its faults are printed. Arguments go to
# the gallery program (--gtest_filter='*title*' draws only those screens).
#   QV_BUILD_DIR  build tree (default build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target qv_screen_gallery --parallel "${QV_JOBS:-$("$root/scripts/job_count.sh")}"
out="$build/gallery"
rm -rf "$out"
mkdir -p "$out"
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QV_SOURCE_DIR="$root" QV_GALLERY_DIR="$out" \
  "$build/tests/qv_screen_gallery" "$@" || status=$?
echo "The gallery is in $out (one contact sheet per family: $out/*.png)"
exit "$status"
