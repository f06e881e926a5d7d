#!/usr/bin/env python3
"""Fails on any function in the sources whose body runs over 100 lines.

    function_length_check.py SRC_DIR
    function_length_check.py --planted SRC_DIR

A body's length is the number of lines strictly between its braces. The
sources are read well enough for that: comments, string literals (raw ones
too), character literals and preprocessor lines are blanked first, then
braces are matched. A brace block at namespace or class scope is a function
body when what leads up to it is a declarator (a parameter list, maybe
qualifiers, a trailing return type or a constructor's initialiser list);
blocks of namespaces, classes and enums are read inside; initialisers
(`= {...}`) are skipped whole.

ALLOWED lists the few functions that may stay long, each with its reason.
An allowed function that is no longer long is reported too, so the list
only shrinks.

With --planted it also plants a long function (a free one, a member one
behind an initialiser list, and one whose braces hide in strings and
comments) in a copy of a small source and passes only when each is caught
and the untouched copy is not.
"""

import os
import re
import sys
import tempfile

LIMIT = 100

# (path under src/, qualified name) -> why it may stay long.
ALLOWED = {
    ("data/database/constants.cpp", "default_constants"):
        "one table: a row per constant, written as one initializer",
}

SCOPE_KEYWORDS = ("namespace", "class", "struct", "union", "enum", "extern")
QUALIFIERS = re.compile(
    r"^(?:\s*(?:const|volatile|noexcept(?:\s*\([^()]*\))?|override|final|mutable|&&|&|"
    r"throw\s*\(\s*\)|->\s*[\w:<>,\s*&]+?))*\s*$")


def blank_code(text):
    """The text with comments, literals and preprocessor lines turned to
    spaces (newlines kept, so line numbers hold)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum() \
                and re.search(r"\b\d[\w']*$", text[max(0, i - 40):i]):
            out.append(" ")  # a digit separator: 1'000
            i += 1
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        out.append(c)
        i += 1
    return "".join(out)


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def strip_template_prefix(header):
    header = header.lstrip()
    while header.startswith("template"):
        depth, j = 0, len("template")
        while j < len(header):
            if header[j] == "<":
                depth += 1
            elif header[j] == ">":
                depth -= 1
                if depth == 0:
                    j += 1
                    break
            j += 1
        header = header[j:].lstrip()
    return re.sub(r"^(?:\[\[[^\]]*\]\]\s*)+", "", header)


def top_level(header):
    """The header with everything inside (), [] and {} removed."""
    out, depth = [], 0
    for c in header:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def split_initialisers(header):
    """(declarator, initialiser list or None): splits at the ':' after the
    parameter list's closing parenthesis."""
    depth = 0
    closed = False
    for k, c in enumerate(header):
        if c == ")":
            closed = True
        if c == ":" and closed and depth == 0:
            before = header[k - 1] if k else ""
            after = header[k + 1] if k + 1 < len(header) else ""
            if before != ":" and after != ":":
                return header[:k], header[k + 1:]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
    return header, None


def function_name(declarator):
    """The qualified name before the parameter list, or None."""
    flat = re.sub(r"\s+", " ", declarator)
    # The parameter list is the last top-level parenthesis group.
    depth, open_at = 0, -1
    for k, c in enumerate(flat):
        if c == "(":
            if depth == 0:
                open_at = k
            depth += 1
        elif c == ")":
            depth -= 1
    if open_at < 0:
        return None
    head = flat[:open_at].rstrip()
    m = re.search(r"((?:[\w~]+(?:<[^()]*?>)?\s*::\s*)*(?:operator\s*(?:\(\)|[^\w\s(]+|\w[\w\s:]*)|~?\w+))$", head)
    return re.sub(r"\s+", "", m.group(1)) if m else None


def is_function_header(header):
    """The function's name when `header` (the text since the last ';', '{'
    or '}' at this scope) ends in a function declarator, else None."""
    h = strip_template_prefix(header)
    if not h or "(" not in h:
        return None
    declarator, inits = split_initialisers(h)
    if inits is None:
        # A declarator ends in ')' and its qualifiers.
        tail = declarator[declarator.rfind(")") + 1:]
        if not QUALIFIERS.match(tail):
            return None
    flat_top = top_level(declarator)
    if "=" in re.sub(r"operator\s*[^\w\s(]+", "operator", flat_top):
        return None  # an initialiser (of a lambda, a table, ...)
    return function_name(declarator)


def scope_kind(header):
    """"scope" for a namespace, class or extern block (read inside), "skip"
    for an enum, None for anything else."""
    h = strip_template_prefix(header)
    # A constrained template's requires-clause may come before the keyword.
    m = re.search(r"(?:^|[\s>)])(namespace|class|struct|union|enum|extern)\b(?![^(]*\()", h)
    if not m or (m.start() > 0 and not h.startswith("requires")):
        return None
    return "skip" if m.group(1) == "enum" else "scope"


def matching_brace(code, open_at):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code) - 1


def long_functions(code, limit=LIMIT):
    """[(line, name, body lines)] of function bodies over `limit` lines."""
    found = []
    scopes = []  # class/namespace names, for qualified member names

    def walk(start, end, prefix):
        header_start = start
        k = start
        while k < end:
            c = code[k]
            if c in ";}":
                header_start = k + 1
            elif c == "{":
                header = code[header_start:k]
                stripped = header.strip()
                # A member's brace initialiser inside a constructor's list.
                _, inits = split_initialisers(strip_template_prefix(header))
                if inits is not None and re.search(r"[\w>]\s*$", header):
                    close = matching_brace(code, k)
                    k = close + 1
                    continue
                kind = scope_kind(stripped)
                close = matching_brace(code, k)
                if kind == "scope":
                    m = re.search(r"\b(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)",
                                  strip_template_prefix(stripped))
                    inner = prefix + (m.group(1) + "::" if m and m.group(1) != "final" else "")
                    walk(k + 1, close, inner)
                elif kind is None:
                    name = is_function_header(stripped)
                    if name:
                        body = line_of(code, close) - line_of(code, k) - 1
                        if body > limit:
                            qualified = name if "::" in name else prefix + name
                            found.append((line_of(code, k), qualified, body))
                k = close
                header_start = k + 1
            k += 1

    walk(0, len(code), "")
    return found


def check_tree(src_dir, allowed=ALLOWED, limit=LIMIT):
    """Faults as printable lines."""
    faults = []
    still_long = set()
    for root, dirs, files in os.walk(src_dir):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src_dir).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                code = blank_code(f.read())
            for line, qualified, body in long_functions(code, limit):
                key = (rel, qualified)
                if key in allowed:
                    still_long.add(key)
                    continue
                faults.append(f"{rel}:{line}: {qualified} has a body of {body} lines (over {limit})")
    for key in sorted(set(allowed) - still_long):
        faults.append(f"{key[0]}: {key[1]} is allowed to be long but no longer is: drop it from ALLOWED")
    return faults


PLANTS = {
    "free function": "\nint planted_long_function(int x) {\n" + "  x += 1;\n" * (LIMIT + 1) + "  return x;\n}\n",
    "member behind an initialiser list":
        "\nstruct PlantedHolder {\n  PlantedHolder(int a)\n      : a_(a), b_{a} {\n" + "    a_ += 1;\n" * (LIMIT + 1)
        + "  }\n  int a_;\n  int b_;\n};\n",
    "braces in strings and comments":
        "\nconst char* planted_texts() {\n  // } a closing brace in a comment\n  const char* t = \"}\";\n"
        "  char c = '}';\n  const char* r = R\"x(})x\";\n" + "  t = t;\n" * (LIMIT + 1) + "  return c ? t : r;\n}\n",
}


def planted(src_dir):
    """Exit status of the planted-fault run: 0 when every plant is caught."""
    sample = os.path.join(src_dir, "main.cpp")
    with open(sample, encoding="utf-8") as f:
        base = f.read()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, "main.cpp")
        with open(target, "w", encoding="utf-8") as f:
            f.write(base)
        if check_tree(tmp, allowed={}):
            failures.append("the untouched copy of main.cpp is reported")
        for what, plant in PLANTS.items():
            with open(target, "w", encoding="utf-8") as f:
                f.write(base + plant)
            if not check_tree(tmp, allowed={}):
                failures.append(f"a planted long function ({what}) is not caught")
        # One line shorter is within the limit.
        short = PLANTS["free function"].replace("  x += 1;\n", "", 2)
        with open(target, "w", encoding="utf-8") as f:
            f.write(base + short)
        if check_tree(tmp, allowed={}):
            failures.append("a function of exactly the limit is reported")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(argv):
    args = [a for a in argv[1:] if a != "--planted"]
    if len(args) != 1:
        print(__doc__)
        return 2
    if "--planted" in argv:
        return planted(args[0])
    faults = check_tree(args[0])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
