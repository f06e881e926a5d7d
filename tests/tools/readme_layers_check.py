#!/usr/bin/env python3
"""Checks that the README's layout table and arrows tell the libraries as
src/CMakeLists.txt builds them.

    readme_layers_check.py README.md src/CMakeLists.txt
    readme_layers_check.py --planted README.md src/CMakeLists.txt

It fails (exit 1, one line a fault) when
- the README's arrows differ from the arrow comment at the top of
  src/CMakeLists.txt;
- an arrow "A <- B" names a library B that does not link A;
- a library links another that its arrows do not reach;
- a library's folders and the README rows that name it disagree.

With --planted it plants one fault of each kind in copies of the files and
passes only when each of them is caught.
"""

import re
import sys

LAYER = re.compile(r"qv_add_layer\((\w+)(.*?)\)", re.S)


def cmake_layers(text):
    """{library: (folders, linked qv_ libraries)} of the qv_add_layer calls."""
    layers = {}
    for name, body in LAYER.findall(text):
        words = body.split()
        folders, links, part = [], [], None
        for word in words:
            if word in ("FOLDERS", "PUBLIC", "PRIVATE"):
                part = word
            elif part == "FOLDERS":
                folders.append(word.rstrip("/"))
            elif word.startswith("qv_"):
                links.append(word)
        layers[name] = (set(folders), set(links))
    return layers


def cmake_arrows(text):
    arrows = []
    for line in text.splitlines()[3:]:
        if not line.startswith("#"):
            break
        line = line[1:].strip()
        if line:
            arrows.append(line)
    return arrows


def readme_arrows(text):
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if "along these arrows" in line:
            block = []
            for following in lines[i + 1:]:
                if following.startswith("    "):
                    block.append(following.strip())
                elif block:
                    break
            return block
    return []


def arrow_edges(arrows, libraries):
    """(lower, upper) pairs: upper links lower, from "a <- b + c <- d";
    "every engine library" stands for every library of the engine (not of
    the editor side) not named on its line."""
    edges = []
    for line in arrows:
        line = re.sub(r"\(.*?\)", "", line)
        named = set(re.findall(r"qv_\w+", line))
        groups = []
        for part in line.split("<-"):
            group = re.findall(r"qv_\w+", part)
            if "every engine library" in part:
                group += sorted(lib for lib in libraries - named if not lib.startswith("qv_editor"))
            groups.append(group)
        for lower, upper in zip(groups, groups[1:]):
            edges += [(a, b) for a in lower for b in upper]
    return edges


def readme_rows(text):
    """(folders, libraries) of each row of the layout table."""
    rows = []
    in_layout = False
    for line in text.splitlines():
        if line.startswith("## "):
            in_layout = line.strip() == "## Layout"
        if not in_layout or not line.startswith("| `"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        libraries = set(re.findall(r"`(qv_\w+)`", cells[-1]))
        if not libraries:
            continue
        folders, base = set(), None
        for path in re.findall(r"`([^`]+)/`", cells[0]):
            if path.startswith("src/"):
                full = path[len("src/"):]
                base = full.rsplit("/", 1)[0] if "/" in full else ""
            else:
                full = f"{base}/{path}" if base else path
            folders.add(full)
        rows.append((folders, libraries))
    return rows


def faults(readme, cmake):
    found = []
    layers = cmake_layers(cmake)
    arrows = cmake_arrows(cmake)
    if readme_arrows(readme) != arrows:
        found.append("the README's arrows differ from those of src/CMakeLists.txt")
    links = {name: layer[1] for name, layer in layers.items()}

    def reaches(graph, start, goal):
        seen, todo = set(), [start]
        while todo:
            here = todo.pop()
            if here == goal:
                return True
            if here not in seen:
                seen.add(here)
                todo += graph.get(here, ())
        return False

    graph = {}
    for lower, upper in arrow_edges(arrows, set(links)):
        graph.setdefault(upper, set()).add(lower)
        if upper in links and not reaches(links, upper, lower):
            found.append(f"the arrow {lower} <- {upper}: {upper} does not link {lower}")
    for name, linked in links.items():
        for lower in linked:
            if lower in links and not reaches(graph, name, lower):
                found.append(f"{name} links {lower}, which no arrow reaches")
    rows = readme_rows(readme)
    for name, (folders, _) in layers.items():
        told = set().union(*[f for f, libs in rows if name in libs]) if rows else set()
        if not told:
            found.append(f"no row of the README's layout names {name}")
            continue
        missing = folders - told
        if missing:
            found.append(f"the README's layout lacks {sorted(missing)} of {name}")
    for folders, libraries in rows:
        built = set().union(*[layers[lib][0] for lib in libraries if lib in layers])
        unknown = [lib for lib in libraries if lib not in layers]
        if unknown:
            found.append(f"the README's layout names {unknown}, which src/CMakeLists.txt does not build")
        extra = folders - built
        if extra and not unknown:
            found.append(f"the README's layout gives {sorted(extra)} to {sorted(libraries)}, which does not hold them")
    return found


def planted(readme, cmake):
    """Each planted fault must be caught."""
    arrows = readme_arrows(readme)
    cases = {
        "an arrow changed": (readme.replace(arrows[0], arrows[0] + " <- qv_screens", 1), cmake),
        "a folder moved to another library": (readme.replace("`src/engine/menus/` |", "`src/engine/menus/`, `src/engine/extra/` |", 1), cmake),
        "a library added to the build": (readme, cmake + "\nqv_add_layer(qv_planted FOLDERS planted\n  PUBLIC qv_data)\n"),
        "a link no arrow shows": (readme, cmake.replace("qv_add_layer(qv_menus FOLDERS engine/menus\n  PUBLIC", "qv_add_layer(qv_menus FOLDERS engine/menus\n  PUBLIC qv_screens", 1)),
    }
    missed = [name for name, (r, c) in cases.items() if r == readme and c == cmake or not faults(r, c)]
    return [f"the planted fault was not caught: {name}" for name in missed]


def main(argv):
    plant = argv[1:2] == ["--planted"]
    paths = argv[2:] if plant else argv[1:]
    with open(paths[0], encoding="utf-8") as f:
        readme = f.read()
    with open(paths[1], encoding="utf-8") as f:
        cmake = f.read()
    found = planted(readme, cmake) if plant else faults(readme, cmake)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
