"""What the checks over src/ share: reading the tree's C++ sources and the
command line every check takes (`<check> <src> | <check> --planted <src>`),
where --planted proves the check on a fault it plants itself."""

import os

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".def", ".inc")


def source_files(src_dir):
    """Every C++ source below src_dir as (path relative to it, text), sorted."""
    files = []
    for root, _, entries in os.walk(src_dir):
        for entry in sorted(entries):
            if entry.endswith(SOURCE_SUFFIXES):
                path = os.path.join(root, entry)
                with open(path, encoding="utf-8", errors="replace") as handle:
                    files.append((os.path.relpath(path, src_dir), handle.read()))
    return sorted(files)


def run_check(argv, usage, faults, planted):
    """Runs a check: prints each fault and answers 1 when there is one; with
    --planted answers 0 only when the check catches its planted fault."""
    args = [arg for arg in argv[1:] if arg != "--planted"]
    if len(args) != 1:
        print(usage)
        return 2
    files = source_files(args[0])
    if "--planted" in argv:
        return 0 if planted(files) else 1
    found = faults(files)
    for line in found:
        print(line)
    return 1 if found else 0
