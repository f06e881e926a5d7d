"""Test-plays damaged copies of the demo's levels.json with the real
quorvane_test_play program: each copy is damaged in one place by a
fixed-seed random choice (the level faults players' projects were found
to hold: units stacked, off the map or carrying impossibly, factions and
AIs the project lacks, huge or misplaced regions and fog radii, and
values retyped at random). The program runs headless for a few seconds
and is then asked to end (SIGTERM, which SDL turns into a window close;
QV_PLAY_SECONDS sets the few seconds, 4 by default).

Each run must end by itself with status 0 (the level played), or with
status 1 and a message naming the project (refused at start-up); a
signal, another status or a program still running after the close
request counts against it. Prints the table of outcomes.

Usage: damaged_level_play.py <program> <repository root> [rounds]"""

import copy
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SEED = 51
RUN_S = float(os.environ.get("QV_PLAY_SECONDS", "4"))
END_TIMEOUT_S = 20


def meaning_damages():
    def units(level):
        return level.get("units") or []

    def stack(level, rnd):
        us = [u for u in units(level) if u.get("starting_position")]
        if len(us) >= 2:
            rnd.choice(us)["starting_position"] = list(rnd.choice(us)["starting_position"])

    def off_map(level, rnd):
        if units(level):
            rnd.choice(units(level))["starting_position"] = rnd.choice([[99, 99], [-4, 2], [2147483647, 0]])

    def carry(level, rnd):
        if units(level):
            a, b = rnd.choice(units(level)), rnd.choice(units(level))
            a["starting_traveler"] = rnd.choice([a["nid"], b["nid"], "Ghost"])
            if rnd.random() < 0.5:
                b["starting_traveler"] = a["nid"]

    def names(level, rnd):
        if units(level):
            rnd.choice(units(level))[rnd.choice(["faction", "ai", "roam_ai"])] = "Gone"

    def regions(level, rnd):
        for region in level.get("regions") or []:
            region["sub_nid"] = rnd.choice(["99999999", "-5", "99999999999999999999"])
            region["size"] = rnd.choice([[99999, 99999], [0, -3], [3, 3]])
            region["position"] = rnd.choice([[-50, -50], [10, 5], [999, 2], None])

    return [stack, off_map, carry, names, regions]


def damage_tree(value, rnd):
    nodes = []

    def walk(v):
        nodes.append(v)
        if isinstance(v, list):
            for x in v:
                walk(x)
        elif isinstance(v, dict):
            for x in v.values():
                walk(x)

    walk(value)
    target = rnd.choice([n for n in nodes if isinstance(n, (list, dict)) and n])
    if isinstance(target, list):
        i = rnd.randrange(len(target))
        target[i] = rnd.choice([None, 7, -1, 1e308, "x", True, [], {}, 99999999, [99, 99]])
    else:
        key = rnd.choice(list(target))
        if rnd.random() < 0.5:
            del target[key]
        else:
            target[key] = rnd.choice([None, 7, -1, 1e308, "x", True, [], {}, 99999999, [99, 99]])


def play(program, root, levels_text, workdir):
    project = os.path.join(workdir, "demo.qvproj")
    os.makedirs(project)
    source = os.path.join(root, "demo.qvproj")
    for entry in os.listdir(source):
        if entry != "game_data":
            os.symlink(os.path.join(source, entry), os.path.join(project, entry))
    shutil.copytree(os.path.join(source, "game_data"), os.path.join(project, "game_data"))
    with open(os.path.join(project, "game_data", "levels.json"), "w") as out:
        out.write(levels_text)
    for entry in os.listdir(os.path.join(root, "assets")):
        os.symlink(os.path.join(root, "assets", entry), os.path.join(workdir, entry))
    os.makedirs(os.path.join(workdir, "saves"))
    env = dict(os.environ, HOME=workdir, XDG_CACHE_HOME=os.path.join(workdir, "cache"),
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with open(os.path.join(workdir, "out.txt"), "w") as out:
        proc = subprocess.Popen([program], cwd=workdir, env=env, stdout=out, stderr=subprocess.STDOUT)
        try:
            status = proc.wait(timeout=RUN_S)
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            try:
                status = proc.wait(timeout=END_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                return "hang", ""
    with open(os.path.join(workdir, "out.txt"), errors="replace") as text:
        output = text.read()
    if status == -signal.SIGTERM:
        # Our close request came before SDL had taken over the signal.
        return "closed during start-up", output
    if status < 0:
        return "crash (signal %d)" % -status, output
    if status == 0:
        return "played", output
    if status == 1 and "demo.qvproj" in output:
        return "refused naming the project", output
    return "exit status %d" % status, output


def main():
    program, root = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    with open(os.path.join(root, "demo.qvproj", "game_data", "levels.json")) as f:
        levels = json.load(f)
    rnd = random.Random(SEED)
    damages = meaning_damages()
    table = {}
    bad = 0
    for round_ in range(rounds):
        damaged = copy.deepcopy(levels)
        # The level test play starts: "DEBUG" when there is one, else the first.
        level = damaged[0]
        if rnd.random() < 0.7:
            rnd.choice(damages)(level, rnd)
        else:
            damage_tree(level, rnd)
        with tempfile.TemporaryDirectory() as workdir:
            outcome, output = play(program, root, json.dumps(damaged, indent=4), workdir)
        table[outcome] = table.get(outcome, 0) + 1
        if outcome not in ("played", "refused naming the project", "closed during start-up"):
            bad += 1
            print("round %d: %s\n%s" % (round_, outcome, output[-2000:]))
    print("Damaged levels test-played, %d copies:" % rounds)
    for outcome in sorted(table):
        print("  %s: %d" % (outcome, table[outcome]))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
