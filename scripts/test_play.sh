#!/usr/bin/env bash
# Sets up the machine, builds the engine and test-plays the bundled demo
# project straight into its first level (the editor's test-play entry), from
# the same play folder as scripts/run.sh.
set -euo pipefail
exec "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run.sh" quorvane_test_play
