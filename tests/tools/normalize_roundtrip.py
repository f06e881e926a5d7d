#!/usr/bin/env python3
"""Runs qv_normalize_project on copies of projects that are already in the
engine's stored form and checks that every file of game_data comes back
byte for byte.

  normalize_roundtrip.py <qv_normalize_project program> <repository root>

The projects: the demo, and the minimal fixture with the stored events of
tests/fixtures/stored_events/events.json in place of its own.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

program, root = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2]).resolve()
failures = []


def roundtrip(name, project):
    before = {p.name: p.read_bytes() for p in (project / "game_data").glob("*.json")}
    done = subprocess.run([program, str(project)], capture_output=True, text=True)
    if done.returncode != 0:
        failures.append(f"{name}: exit {done.returncode}: {done.stderr.strip()}")
        return
    after = {p.name: p.read_bytes() for p in (project / "game_data").glob("*.json")}
    for file in sorted(set(before) | set(after)):
        if before.get(file) != after.get(file):
            failures.append(f"{name}: game_data/{file} changed")
    print(f"{name}: {len(after)} files compared")


with tempfile.TemporaryDirectory() as scratch:
    scratch = Path(scratch)
    demo = scratch / "demo.qvproj"
    shutil.copytree(root / "demo.qvproj", demo)
    roundtrip("demo", demo)

    events = scratch / "events.qvproj"
    shutil.copytree(root / "tests" / "fixtures" / "minimal.qvproj", events)
    # The minimal fixture is written by hand: bring it to the stored form
    # first, then put the stored events in and go round once more.
    subprocess.run([program, str(events)], check=True, capture_output=True)
    shutil.copy(root / "tests" / "fixtures" / "stored_events" / "events.json", events / "game_data" / "events.json")
    roundtrip("stored events", events)

for failure in failures:
    print("FAIL " + failure)
sys.exit(1 if failures else 0)
