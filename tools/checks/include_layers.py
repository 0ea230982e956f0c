#!/usr/bin/env python3
"""Checks that engine folders include only folders of their own layer or below (ARCHITECTURE.md).

Every '#include "folder/..."' in the engine's sources is an arrow from the including folder to the
included one. An arrow that points up a layer fails the check unless it is one of the known arrows
listed below, which are debts to pay off, never to add to. Exit status 0 when no new upward arrow
exists, 1 otherwise (each new arrow printed with the files that make it).
    tools/checks/include_layers.py [REPOSITORY]
"""
import os
import re
import sys

# Lowest first. A folder may include its own layer and every layer below it.
LAYERS = [
    ["system"],
    ["threads"],
    ["log"],
    ["net"],
    ["fs"],
    ["data"],
    ["config"],
    ["resources", "image", "font", "audio", "shader", "render", "input", "services"],
    ["display", "platform", "diagnostics"],
    ["core"],
]

# Upward arrows that existed when the check was introduced. Remove a line when its arrow is gone;
# never add one.
KNOWN_UPWARD = {
    ("audio", "core"), ("config", "core"), ("config", "input"), ("config", "platform"), ("data", "core"),
    ("display", "core"), ("font", "core"), ("fs", "core"), ("fs", "platform"), ("image", "core"),
    ("input", "core"), ("log", "core"), ("log", "fs"), ("log", "platform"), ("platform", "core"),
    ("render", "core"), ("render", "platform"), ("resources", "core"), ("services", "core"),
    ("shader", "core"), ("threads", "core"),
    # The console lives with the log history it shows, but draws text and reads keys.
    ("log", "font"), ("log", "input"),
    ("diagnostics", "core"), ("net", "core"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/')


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    layer_of = {folder: index for index, layer in enumerate(LAYERS) for folder in layer}
    new_arrows = {}
    for folder in layer_of:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith((".c", ".cpp", ".h", ".inl")):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match or match.group(1) not in layer_of:
                            continue
                        target = match.group(1)
                        if layer_of[target] <= layer_of[folder] or (folder, target) in KNOWN_UPWARD:
                            continue
                        new_arrows.setdefault((folder, target), []).append(
                            "%s:%d" % (os.path.relpath(path, root), number))
    for (folder, target), places in sorted(new_arrows.items()):
        print("%s/ includes %s/, a higher layer:" % (folder, target))
        for place in places:
            print("    " + place)
    if new_arrows:
        print("Include layers: %d new upward arrow(s); see ARCHITECTURE.md." % len(new_arrows))
        return 1
    print("Include layers: no new upward arrow.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
