#!/usr/bin/env python3
"""Checks that only one place in src/ reads the system's entropy source.

    random_source_check.py SRC_DIR
    random_source_check.py --planted SRC_DIR

Every random draw comes from a seeded stream: the game's streams
(utilities/static_random.h) or the cosmetic stream
(utilities/cosmetic_random.h). Their seeds, when not given, come from
utilities/entropy.cpp, the one file allowed to name std::random_device.

It fails (exit 1, one line a use) on std::random_device anywhere else in
the code (comments do not count).

With --planted it adds a file that draws from std::random_device, beside a
decoy that only mentions it in a comment, and passes only when the planted
use, and not the decoy, is caught.
"""

import os
import re
import sys

from source_tree_check import run_check

SEEDING_FILE = os.path.join("utilities", "entropy.cpp")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
ENTROPY = re.compile(r"\brandom_device\b")


def uses(path, text):
    """One line per use of the entropy source in the file's code."""
    code = COMMENT.sub(lambda match: "\n" * match.group(0).count("\n"), text)
    return [f"{path}:{number}: draws from std::random_device; take a seeded stream instead"
            for number, line in enumerate(code.split("\n"), 1) if ENTROPY.search(line)]


def faults(files):
    out = []
    for path, text in files:
        if path != SEEDING_FILE:
            out.extend(uses(path, text))
    return out


def planted(files):
    plant = "int roll() {\n  static std::mt19937 gen{std::random_device{}()};\n  return gen() % 6;\n}\n"
    decoy = "// Not std::random_device: the cosmetic stream.\n/* std::random_device */ int decoy();\n"
    found = faults(files + [(os.path.join("planted", "roll.cpp"), plant),
                            (os.path.join("planted", "decoy.cpp"), decoy)])
    caught = any(line.startswith(os.path.join("planted", "roll.cpp") + ":2:") for line in found)
    decoys = [line for line in found if "decoy.cpp" in line]
    if not caught:
        print("planted: the planted std::random_device was not caught")
    for line in decoys:
        print(f"planted: a comment was counted: {line}")
    if not any(path == SEEDING_FILE for path, _ in files):
        print(f"planted: {SEEDING_FILE} is missing")
        return False
    return caught and not decoys


def main(argv):
    return run_check(argv, __doc__, faults, planted)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
