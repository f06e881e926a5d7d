"""Runaway event scripts in the real quorvane_test_play program, one case
a run, each in a child with a time limit, headless, on a copy of the
market_town fixture whose events are the case's alone (started when the
level starts).

Each case must end in the crash screen's error (the debug setting off)
naming its event and its cause, within the script budget
(QV_SCRIPT_TIME_LIMIT, set short here) and a margin; then the program
must still answer a quit (SIGTERM, which SDL turns into a window close)
by ending with status 0. The log must stay well under its size limit and
name the crash once (a script that issues a command each pass writes
lines that differ, which only the size limit bounds). For the cases that run in the interpreter, a second
run with a long budget is closed while the script runs: the program must
end at once with status 0.

Prints the table of outcomes; exits 1 when a case fails.

Usage: runaway_scripts_play.py <program> <repository root>"""

import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BUDGET_S = 2.0
# Start-up of the program on a loaded machine, then the budget's end.
START_S = 30.0
MARGIN_S = 4.0
QUIT_S = 5.0
LOG_LIMIT = 50_000_000


def event(name, script, trigger="level_start"):
    return {"name": name, "trigger": trigger, "level_nid": "", "condition": "True", "commands": [],
            "only_once": False, "priority": 20, "_source": script, "nid": "Global " + name}


# What a code script prints as it starts.
MARK = "runaway script running"
RUNNING = "print(%r, flush=True)" % MARK
NESTED = "events nested more than 32 deep"
BUDGET = "ran past its time budget"

# name, events, the event the error names, what the error says, whether
# the script runs in the interpreter long enough to be closed meanwhile.
CASES = [
    ("an event that starts itself", [event("Self", ["trigger_script;Global Self"])], "Global Self", NESTED, False),
    ("two events that start each other",
     [event("Ping", ["trigger_script;Global Pong"]), event("Pong", ["trigger_script;Global Ping"], trigger="")],
     "Global P", NESTED, False),
    ("while True: pass", [event("Spin", ["#pyev1", RUNNING, "while True:", "    pass"])], "Global Spin", BUDGET, True),
    ("while True issuing a command",
     [event("Chatter", ["#pyev1", RUNNING, "n = 0", "while True:", "    n += 1", "    $game_var \"count\" n"])],
     "Global Chatter", BUDGET, True),
    ("time.sleep(3600)", [event("Nap", ["#pyev1", RUNNING, "import time", "time.sleep(3600)"])], "Global Nap", BUDGET,
     True),
    ("10**10**8 in a plain level_var", [event("Big", ["level_var;big;10**10**8"])], "Global Big",
     "integer power refused", False),
    ("10**10**8 in a code script", [event("Bigger", ["#pyev1", "big = 10**10**8"])], "Global Bigger",
     "integer power refused", False),
]


def make_play_folder(root, workdir, events, debug):
    project = os.path.join(workdir, "runaway.qvproj")
    shutil.copytree(os.path.join(root, "tests", "fixtures", "market_town.qvproj"), project)
    with open(os.path.join(project, "game_data", "events.json"), "w") as out:
        json.dump(events, out, indent=4)
    for entry in os.listdir(os.path.join(root, "assets")):
        os.symlink(os.path.join(root, "assets", entry), os.path.join(workdir, entry))
    os.makedirs(os.path.join(workdir, "saves"))
    with open(os.path.join(workdir, "saves", "config.ini"), "w") as config:
        config.write("debug=%d\n" % debug)


def output_text(workdir):
    with open(os.path.join(workdir, "out.txt"), errors="replace") as text:
        return text.read()


def log_text(workdir):
    logs = glob.glob(os.path.join(workdir, "cache", "Quorvane", "log", "*.log"))
    if not logs:
        return "", 0
    with open(logs[0], errors="replace") as text:
        content = text.read()
    return content, os.path.getsize(logs[0])


def wait_for(proc, workdir, needle, timeout, read=None):
    """The moment the log (or what `read` reads) holds the text; None when
    the time ran out or the program ended first."""
    start = time.monotonic()
    read = read or (lambda: log_text(workdir)[0])
    while time.monotonic() - start < timeout:
        if needle in read():
            return time.monotonic()
        if proc.poll() is not None:
            return None
        time.sleep(0.05)
    return None


def quit_and_wait(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        return proc.wait(timeout=QUIT_S)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "still running"


def run(program, root, events, budget_s, workdir):
    make_play_folder(root, workdir, events, debug=0)
    env = dict(os.environ, HOME=workdir, XDG_CACHE_HOME=os.path.join(workdir, "cache"),
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", QV_SCRIPT_TIME_LIMIT=str(budget_s))
    out = open(os.path.join(workdir, "out.txt"), "w")
    proc = subprocess.Popen([program], cwd=workdir, env=env, stdout=out, stderr=subprocess.STDOUT)
    return proc, out


def crash_case(program, root, case):
    name, events, event_nid, cause, _ = case
    problems = []
    with tempfile.TemporaryDirectory() as workdir:
        launched = time.monotonic()
        proc, out = run(program, root, events, BUDGET_S, workdir)
        running = None

        def crash_seen():
            nonlocal running
            if running is None and MARK in output_text(workdir):
                running = time.monotonic()
            return log_text(workdir)[0]

        crashed = wait_for(proc, workdir, "Game crashed with exception.", START_S + BUDGET_S + MARGIN_S, crash_seen)
        if crashed is None:
            problems.append("no error within %.1f s" % (START_S + BUDGET_S + MARGIN_S))
        elif running is not None and crashed - running > BUDGET_S + MARGIN_S:
            problems.append("the error came %.1f s after the script started" % (crashed - running))
        status = quit_and_wait(proc) if proc.poll() is None else proc.returncode
        out.close()
        if status != 0:
            problems.append("a quit after the error ended it with %s" % status)
        text, size = log_text(workdir)
        if size > LOG_LIMIT:
            problems.append("the log grew to %d bytes, past its limit" % size)
        if text.count("Game crashed with exception.") != 1:
            problems.append("the crash is logged %d times" % text.count("Game crashed with exception."))
        crash = text[text.find("Game crashed with exception."):] if crashed else ""
        for needle in (event_nid, cause):
            if needle not in crash:
                problems.append("the error does not name %r" % needle)
        if problems:
            with open(os.path.join(workdir, "out.txt"), errors="replace") as o:
                problems.append("output:\n" + o.read()[-1500:] + "\nlog end:\n" + text[-3000:])
        return ("error after %.1f s" % (crashed - launched) if crashed is not None else "no error"), problems


def quit_case(program, root, case):
    name, events, _, _, _ = case
    problems = []
    with tempfile.TemporaryDirectory() as workdir:
        proc, out = run(program, root, events, 120, workdir)
        started = wait_for(proc, workdir, MARK, START_S, lambda: output_text(workdir))
        if started is None:
            problems.append("the script did not start")
        time.sleep(0.5)
        begun = time.monotonic()
        status = quit_and_wait(proc) if proc.poll() is None else "ended by itself: %s" % proc.returncode
        took = time.monotonic() - begun
        out.close()
        if status != 0:
            problems.append("a quit while the script ran ended it with %s" % status)
        text, _ = log_text(workdir)
        if "Game crashed" in text:
            problems.append("the quit was logged as a crash")
        if problems:
            problems.append("log end:\n" + text[-3000:])
        return "closed in %.1f s" % took, problems


def main():
    program, root = sys.argv[1], sys.argv[2]
    failed = 0
    rows = []
    for case in CASES:
        outcome, problems = crash_case(program, root, case)
        rows.append((case[0], outcome, problems))
        if case[4]:
            outcome, quit_problems = quit_case(program, root, case)
            rows.append((case[0] + ", closed while it runs", outcome, quit_problems))
    print("Runaway scripts in the real program (budget %.1f s):" % BUDGET_S)
    for name, outcome, problems in rows:
        print("  %-48s %-20s %s" % (name, outcome, "ok" if not problems else "FAILED"))
    for name, outcome, problems in rows:
        if problems:
            failed += 1
            print("\n%s:\n  %s" % (name, "\n  ".join(problems)))
    passed = len(rows) - failed
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
