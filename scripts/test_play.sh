#!/usr/bin/env bash
# Sets up the machine, builds the engine and test-plays a project folder
# straight into its first level (the editor's test-play entry), from the
# same play folder as scripts/run.sh. The folder is the argument, the
# bundled demo when none is given:
#   scripts/test_play.sh tests/fixtures/market_town.qvproj
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec "$root/scripts/run.sh" quorvane_test_play "${1:-$root/demo.qvproj}"
