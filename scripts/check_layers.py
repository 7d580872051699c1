#!/usr/bin/env python3
"""Checks that every source folder includes only the folders below it.

Each folder is a layer; LAYERS lists what each one may include (besides itself). A folder not
listed belongs to its nearest listed parent. An include of a project header that the table does
not allow fails the check, and so does a table with a cycle in it.
"""
import pathlib
import re
import sys

LOGIC = ["profile", "lighting", "keys", "macro", "audio", "net"]

LAYERS = {
    "common": [],
    "hid": ["common"],
    "hid/hidraw": ["hid", "common"],
    "sim": ["hid", "common"],
    "uilib": ["common"],
    "uilib/host/qt": ["uilib", "common"],
    **{name: ["common"] for name in LOGIC},
    # Recorded keys and the macro text names are looked up in the key code table.
    "macro": ["keys", "common"],
    "device/panel": ["common"],
    "ui": ["uilib", "device/panel", "common", *LOGIC],
    "device": ["device/panel", "hid", "uilib", "common", *LOGIC],
    "platform": ["common"],
    "platform/linux": ["platform", "sim", "hid/hidraw", "hid", "uilib/host/qt", "uilib", "common"],
    # The command-line client talks to the program only over the session bus.
    # It asks the update service itself, so a check never holds the program's bus.
    "ctl": ["platform", "net", "common"],
    # The top wires everything, the Linux backends included.
    "app": ["device", "device/panel", "ui", "uilib", "uilib/host/qt", "platform", "platform/linux",
            "sim", "hid", "hid/hidraw", "common", *LOGIC],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The longest listed folder that holds `path` (a path relative to the root), or None."""
    best = None
    for name in LAYERS:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def find_cycle():
    state = {}

    def visit(node, trail):
        state[node] = 1
        for below in LAYERS[node]:
            if state.get(below) == 1:
                return trail + [node, below]
            if below not in state:
                found = visit(below, trail + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in LAYERS:
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main(root):
    root = pathlib.Path(root)
    problems = []
    cycle = find_cycle()
    if cycle:
        problems.append("the layer table has a cycle: " + " -> ".join(cycle))
    for name, allowed in LAYERS.items():
        for below in allowed:
            if below not in LAYERS:
                problems.append(f"{name}: allows unknown layer {below}")
    checked = 0
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        own = layer_of(rel)
        if own is None:
            continue  # tests, benchmarks, build trees
        checked += 1
        text = file.read_text(encoding="utf-8", errors="replace")
        for line_no, match in ((text.count("\n", 0, m.start()) + 1, m)
                               for m in INCLUDE.finditer(text)):
            target = match.group(1)
            other = layer_of(target)
            if other is None or other == own:
                continue  # not a project header, or the same folder
            if other not in LAYERS[own]:
                problems.append(f"{rel}:{line_no}: {own} may not include {target} ({other})")
    for problem in problems:
        print(problem)
    print(f"layers: {checked} files checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent))
