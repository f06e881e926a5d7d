#!/usr/bin/env python3
"""Checks that no two top-level classes or structs in src/ share a name.

    duplicate_class_names_check.py SRC_DIR
    duplicate_class_names_check.py --planted SRC_DIR

A class is top-level when only namespaces enclose it; one in an anonymous
namespace is file-local and left out, as are forward declarations, nested
classes, classes inside functions, template specialisations and enums. Two
definitions of one name in different namespaces (qv::X and qv::hud::X) are
a fault: a reader meets the bare name and cannot tell which is meant.

It fails (exit 1, one line a name with the files that define it) on each
shared name not in ALLOWED.

With --planted it adds a file that defines a class of a name src/ already
uses, in another namespace, beside decoys that must not count (a forward
declaration, a nested class, a class in a function and one in an anonymous
namespace), and passes only when the planted name, and no decoy, is caught.
"""

import re
import sys

from source_tree_check import run_check

# Shared names kept on purpose, with the reason: each pair is named so by
# the engine's own description, and a namespace tells them apart at every use.
ALLOWED = {
    # The classic menus' null row (menu_options) and the typed options'
    # null entry (menus), two generations of option rows.
    "NullOption": "menu_options:: and menus::",
    # The item system's and the skill system's hook defaults.
    "Defaults": "item_system:: and skill_system::",
    # The unit action and the roam AI's wait record.
    "Wait": "qv:: (an action, saved by class name) and roam::",
    # The save format's named-record value and the records book's turn
    # record (chronicle::), which saves under the class name "Record".
    "Record": "qv:: (a Value) and chronicle::",
    # The database records and the item components of the same names.
    "WeaponRank": "the database record and the item component",
    "WeaponType": "the database record and the item component",
}

COMMENT_OR_TEXT = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
NAMESPACE_HEAD = re.compile(r'(?:\binline\s+)?\bnamespace\b\s*([\w:]*)\s*(?:\[\[[^\]]*\]\]\s*)?$')
EXTERN_HEAD = re.compile(r'\bextern\s*"C(?:\+\+)?"\s*$')
CLASS_HEAD = re.compile(
    r'(?<!enum\s)(?<![\w])(?:class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?(?:\[\[[^\]]*\]\]\s*)?'
    r'(?P<name>[A-Za-z_]\w*)(?P<rest>[^;{}]*)$')


def strip(text):
    """The text without comments, string and character literals, and
    preprocessor lines (with their continuations); line breaks are kept."""
    def blank(match):
        value = match.group(0)
        if value.startswith('"') or value.startswith("'") or value.startswith('R"'):
            return '""'
        return "\n" * value.count("\n") if "\n" in value else " "
    text = COMMENT_OR_TEXT.sub(blank, text)
    out, continued = [], False
    for line in text.split("\n"):
        is_directive = continued or line.lstrip().startswith("#")
        continued = is_directive and line.rstrip().endswith("\\")
        out.append("" if is_directive else line)
    return "\n".join(out)


def without_template_heads(head):
    """The head with every template parameter list (template <...>) taken
    out, so `template <class T>` names no class T."""
    out, pos = [], 0
    for match in re.finditer(r"\btemplate\s*<", head):
        if match.start() < pos:
            continue
        out.append(head[pos:match.start()])
        depth, end = 1, match.end()
        while end < len(head) and depth:
            depth += {"<": 1, ">": -1}.get(head[end], 0)
            end += 1
        pos = end
    out.append(head[pos:])
    return " ".join(out)


def top_level_classes(text):
    """The names of the classes and structs defined where only named
    namespaces enclose them."""
    text = strip(text)
    found, stack, head_start = [], [], 0
    for pos, char in enumerate(text):
        if char in ";":
            head_start = pos + 1
        elif char == "}":
            if stack:
                stack.pop()
            head_start = pos + 1
        elif char == "{":
            head = " ".join(text[head_start:pos].split())
            namespace = NAMESPACE_HEAD.search(head)
            if namespace:
                stack.append("anonymous" if not namespace.group(1) else "namespace")
            elif EXTERN_HEAD.search(head):
                stack.append("namespace")
            else:
                match = CLASS_HEAD.search(without_template_heads(head))
                is_class = match is not None
                if is_class and all(kind == "namespace" for kind in stack):
                    rest = match.group("rest").strip()
                    # A specialisation (X<int>) or a member defined outside
                    # its class (X::Impl) is no new name.
                    if not rest.startswith(("<", "::")):
                        found.append(match.group("name"))
                stack.append("class" if is_class else "block")
            head_start = pos + 1
    return found


def scan(files):
    """{name: [files]} of every top-level class name."""
    names = {}
    for path, text in files:
        for name in top_level_classes(text):
            names.setdefault(name, []).append(path)
    return names


def faults(files):
    out = []
    for name, paths in sorted(scan(files).items()):
        if len(paths) > 1 and name not in ALLOWED:
            out.append(f"class name {name} is defined {len(paths)} times: {', '.join(paths)}")
    return out


def planted(files):
    """True when a planted duplicate is caught and no decoy is."""
    taken = sorted(scan(files))
    if not taken:
        print("planted: src/ defines no class to plant a duplicate of")
        return False
    victim = taken[0]
    plant = f"""
namespace qv::planted {{
class {victim} final {{
 public:
  int value = 0;
}};
}}  // namespace qv::planted
"""
    decoys = """
namespace qv {
class DecoyForward;
struct DecoyOuter {
  struct DecoyNested { int x; };
};
inline int decoy_function() {
  struct DecoyLocal { int y; };
  return DecoyLocal{1}.y;
}
namespace {
struct DecoyHidden {};
}  // namespace
enum class DecoyEnum { a, b };
template <typename T> struct DecoyTemplate {};
template <> struct DecoyTemplate<int> {};
const char* decoy_text = "class DecoyText { };";
}  // namespace qv
"""
    twice = """
namespace qv::other {
class DecoyForward;
struct DecoyNested;
struct DecoyOuter2 {
  struct DecoyNested { int z; };
  class DecoyLocal {};
};
namespace {
struct DecoyHidden {};
}  // namespace
enum class DecoyEnum { c };
// class DecoyComment { };
}  // namespace qv::other
"""
    found = faults(files + [("planted/planted.h", plant), ("planted/decoys.h", decoys),
                            ("planted/decoys2.h", twice)])
    caught = any(line.startswith(f"class name {victim} ") and "planted/planted.h" in line for line in found)
    decoy_lines = [line for line in found if "Decoy" in line]
    if not caught:
        print(f"planted: the duplicate {victim} was not caught")
    for line in decoy_lines:
        print(f"planted: a decoy was counted: {line}")
    return caught and not decoy_lines


def main(argv):
    return run_check(argv, __doc__, faults, planted)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
