#!/usr/bin/env bash
# Re-creates the engine's own images (assets/) and the demo project's
# resources (demo.qvproj/resources/) from code. The outputs are committed;
# run this after changing a generator and commit what it writes.
#
#   tools/generate_assets.sh            every family
#   tools/generate_assets.sh fonts ...  only the named families
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"

command -v oggenc >/dev/null || { echo "oggenc (vorbis-tools) is needed: scripts/setup.sh installs it" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target qv_asset_generator

# Generated folders are emptied first so that renamed or dropped files do not
# linger; the database side of the demo (game_data, metadata.json) is left alone.
if [ $# -eq 0 ]; then
  rm -rf "$root/assets/sprites" "$root/assets/resources/platforms"
  for kind in icons16 icons32 icons80 portraits animations panoramas fonts map_icons \
              map_sprites combat_palettes combat_anims combat_effects music sfx tilesets tilemaps \
              custom_sprites; do
    rm -rf "$root/demo.qvproj/resources/$kind"
  done
  # The crash screen's system font (with its licence) is committed beside
  # the images; it is copied from the system's font package only if absent.
  mkdir -p "$root/assets"
  if [ ! -f "$root/assets/DejaVuSans.ttf" ]; then
    cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$root/assets/DejaVuSans.ttf"
  fi
fi
"$build/tools/qv_asset_generator" "$root" "$@"
