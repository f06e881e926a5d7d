#!/usr/bin/env python3
"""Checks the #include lines of the game model against its three rooms.

    model_rooms_check.py SRC_DIR
    model_rooms_check.py --planted SRC_DIR

The model (src/engine/objects, game, component_system, actions, board,
combat, movement, pathfinding, roam, rules, ai) is read as three rooms,
lowest first:

  state     objects, component types and hook tables, board state,
            playback records, the game's data
  rules     queries: rules, board questions, pathfinding, the combat
            solver's reading side, the AI's decision
  commands  actions, lifecycle, controllers, combat aftermath, the AI's
            acting

A file may include files of its own room or of a lower one. An include
that points to a higher room (a query including an action, the state
including a rule) is a back-edge. The back-edges the model still has are
listed in model_rooms_allowed.txt beside this script, one
"<including file> -> <included file>" a line; the list only shrinks. The
check fails (exit 1, one line a back-edge) on a back-edge the list does not
hold; a listed edge that is gone is reported as a note, so the list can be
trimmed.

With --planted it adds a rules file that includes an action, beside a
decoy that only names the action in a comment, and passes only when the
planted include, and not the decoy, is caught.
"""

import os
import re
import sys

from source_tree_check import run_check

ORDER = ("state", "rules", "commands")

# Path prefixes below src/ and their room; the longest matching prefix wins.
ROOMS = {
    "engine/objects/": "state",
    "engine/component_system/": "state",
    "engine/game/": "state",
    "engine/combat/playback": "state",
    "engine/board/game_board": "state",
    "engine/board/fog_of_war": "state",

    "engine/rules/": "rules",
    "engine/board/": "rules",
    "engine/pathfinding/": "rules",
    "engine/game/unit_queries": "rules",
    "engine/game/board_lookups": "rules",
    "engine/combat/solver": "rules",
    "engine/combat/hit_rolls": "rules",
    "engine/combat/combat_figures": "rules",
    "engine/combat/combat_entries": "rules",
    "engine/combat/guard_gauges": "rules",
    "engine/ai/": "rules",

    "engine/actions/": "commands",
    "engine/movement/": "commands",
    "engine/roam/": "commands",
    "engine/combat/": "commands",
    "engine/ai/ai_controller": "commands",
    "engine/game/controllers/": "commands",
    "engine/game/game_lifecycle": "commands",
    "engine/game/chapter_clean_up": "commands",
    "engine/game/model_wiring": "commands",
    "engine/game/controller_factory": "commands",
}

ALLOWED_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "model_rooms_allowed.txt")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    """The room of a path below src/ ('/'-separated), or None outside the model."""
    best = None
    for prefix in ROOMS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best)):
            best = prefix
    return ROOMS[best] if best else None


def back_edges(files):
    """Every include from a model file to a file of a higher room, as
    (including file, line number, included file)."""
    edges = []
    for path, text in files:
        path = path.replace(os.sep, "/")
        source_room = room_of(path)
        if source_room is None:
            continue
        code = COMMENT.sub(lambda match: "\n" * match.group(0).count("\n"), text)
        for match in INCLUDE.finditer(code):
            target = match.group(1)
            target_room = room_of(target)
            if target_room and ORDER.index(target_room) > ORDER.index(source_room):
                line = code.count("\n", 0, match.start()) + 1
                edges.append((path, line, target))
    return edges


def allowed_edges():
    with open(ALLOWED_FILE, encoding="utf-8") as handle:
        return {line.strip() for line in handle if line.strip() and not line.startswith("#")}


def faults(files):
    allowed = allowed_edges()
    found = back_edges(files)
    seen = {f"{path} -> {target}" for path, _, target in found}
    for gone in sorted(allowed - seen):
        print(f"note: {gone} is no longer an include; it may leave {os.path.basename(ALLOWED_FILE)}")
    return [f"{path}:{line}: the {room_of(path)} room includes {target} of the {room_of(target)} room"
            for path, line, target in found if f"{path} -> {target}" not in allowed]


def planted(files):
    plant = '#include "engine/rules/planted_rule.h"\n#include "engine/actions/unit_actions.h"\n'
    decoy = '// Not "engine/actions/unit_actions.h": a query reads the game.\n#include "engine/rules/item_funcs.h"\n'
    found = faults(files + [(os.path.join("engine", "rules", "planted_rule.cpp"), plant),
                            (os.path.join("engine", "rules", "planted_decoy.cpp"), decoy)])
    caught = any(line.startswith("engine/rules/planted_rule.cpp:2:") for line in found)
    decoys = [line for line in found if "planted_decoy" in line]
    if not caught:
        print("planted: the rule including an action was not caught")
    for line in decoys:
        print(f"planted: a comment was counted: {line}")
    return caught and not decoys


if __name__ == "__main__":
    sys.exit(run_check(sys.argv, __doc__, faults, planted))
