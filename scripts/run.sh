#!/usr/bin/env bash
# Sets up the machine, builds the engine and plays the bundled demo project
# from a play folder under the build tree, so a run never litters the
# repository: the folder links to the engine's assets and the demo, and keeps
# its own saves/ and screenshots/. An optional argument names another program
# of the build to start there (scripts/test_play.sh passes quorvane_test_play),
# and a second one another project folder to play in place of the demo.
set -euo pipefail
program="${1:-quorvane}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
project="$(cd "${2:-$root/demo.qvproj}" && pwd)"
case "$project" in
  *.qvproj) ;;
  *) echo "Not a project folder (its name must end in .qvproj): $project" >&2; exit 2 ;;
esac
build="${QV_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

play="$build/play"
mkdir -p "$play/saves" "$play/screenshots"
for entry in "$root"/assets/*; do
  [ -e "$entry" ] || continue
  ln -sfn "$entry" "$play/$(basename "$entry")"
done
# The shipped settings fallback ("data/config.ini": debug off, as a player
# gets it); a saves/config.ini of the play folder still wins over it.
ln -sfn "$root/data" "$play/data"
# The engine plays the first project folder it finds, so only this one is linked.
for entry in "$play"/*.qvproj; do
  if [ -L "$entry" ]; then rm "$entry"; fi
done
ln -sfn "$project" "$play/$(basename "$project")"
cd "$play"
exec "$build/src/$program"
