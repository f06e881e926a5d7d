#!/usr/bin/env python3
"""Runs qv_dump the way a developer does and checks its streams and exit code.

  qv_dump_test.py <qv_dump program> <repository root>

The demo's dump is JSON alone on the standard output, while what the engine
prints as it loads goes to the standard error stream; a damaged project
gives a non-zero exit and a message naming the damaged file.
"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

program, root = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2]).resolve()
checks = 0
failures = []


def check(condition, what):
    global checks
    checks += 1
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def run(project, cwd):
    return subprocess.run([program, str(project)], cwd=cwd, capture_output=True, text=True, timeout=300)


with tempfile.TemporaryDirectory() as work:
    work = Path(work)

    demo = run(root / "demo.qvproj", work)
    check(demo.returncode == 0, f"the demo dumps with exit 0 (got {demo.returncode}; stderr: {demo.stderr[-400:]})")
    try:
        dump = json.loads(demo.stdout)
        check({"metadata", "database", "resources"} <= dump.keys(), "the dump holds metadata, database and resources")
        check(len(dump["database"]["units"]) > 0, "the dump lists the demo's units")
    except json.JSONDecodeError as error:
        check(False, f"the standard output parses as JSON ({error})")
    check("Importing Custom Components" in demo.stderr, "the engine's console line goes to the standard error")
    check("Importing Custom Components" not in demo.stdout, "the console line stays out of the standard output")

    # A copy of the demo whose lore file is cut in the middle of a record.
    damaged = work / "damaged.qvproj"
    shutil.copytree(root / "demo.qvproj", damaged)
    lore = damaged / "game_data" / "lore.json"
    text = lore.read_text()
    lore.write_text(text[: len(text) // 2])
    broken = run(damaged, work)
    check(broken.returncode != 0, f"a damaged project exits non-zero (got {broken.returncode})")
    check(broken.stdout == "", "a damaged project prints nothing on the standard output")
    check("lore.json" in broken.stderr and "qv_dump:" in broken.stderr,
          f"the message names the damaged file (stderr: {broken.stderr[-400:]})")

print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
