#!/usr/bin/env python3
"""Checks that the engine's folders include one another in one direction only (ARCHITECTURE.md).

The engine folders stand in one strict order, lowest first. Every '#include "folder/..."' in the
engine's sources is an arrow from the including folder to the included one, and an arrow may only
point to the folder itself or to a folder earlier in the order. Because the order is strict (one
folder per step), no two folders can include each other, directly or round a longer loop. The
renderer back ends are their own steps: they build on the window of platform/, which builds on the
renderer interface of render/.

Exit status 0 when every arrow points down, 1 otherwise (each wrong arrow printed with the files
that make it).
    tools/checks/include_layers.py [REPOSITORY]
"""
import os
import re
import sys

# Lowest first. A folder may include itself and every folder above it in this list.
ORDER = [
    "system",       # the operating system: time, files, libraries, sockets, locks
    "base",         # the engine record, the API table pointer and slot declarations, popups, hooks
    "threads",      # named locks, program mutexes, engine threads
    "net",          # the HTTP client
    "fs",           # paths, native folders, search paths, file openers, file handles
    "log",          # the log history and file, developer popups, the console's state
    "data",         # XML, the scrambled container, the data manager, CSV
    "config",       # prog.xml and developer.xml, packages, manifests, control names
    "image",        # codecs and pixel operations, the bitmap record's flags
    "render",       # renderer interface, batcher, stacks, view inputs, texture packing
    "shader",       # the shader registry and translator
    "input",        # control states, events, input implementations
    "resources",    # the bitmap registry, uploads, sequences, atlases, .bms files
    "font",         # fonts and text layout
    "audio",        # sounds, channels, music, the mixer
    "services",     # services and extension modules
    "platform",     # the window, messages, popups, dialogs, clipboard, renderer choice
    "render/d3d9",  # the Direct3D 9 renderer (Windows)
    "render/gl",    # the OpenGL renderer (native build)
    "display",      # display modes, renderer start and stop, autoscaling, zoom
    "console",      # the developer console
    "diagnostics",  # information overlays and memory accounting
    "core",         # start-up, frame loop, program host, API table, string commands
    "entry",        # main and WinMain
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_/.]+)"')


def folder_of(path, rank):
    """The longest listed folder that holds the path (a file name relative to the repository)."""
    best = None
    for folder in rank:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    rank = {folder: index for index, folder in enumerate(ORDER)}
    wrong = {}
    for top in sorted({folder.split("/")[0] for folder in ORDER}):
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".c", ".cpp", ".h", ".inl")):
                    continue
                path = os.path.join(directory, name)
                source_folder = folder_of(os.path.relpath(path, root).replace(os.sep, "/"), rank)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = folder_of(match.group(1), rank)
                        if target is None or rank[target] <= rank[source_folder]:
                            continue
                        wrong.setdefault((source_folder, target), []).append(
                            "%s:%d" % (os.path.relpath(path, root), number))
    for (folder, target), places in sorted(wrong.items()):
        print("%s/ includes %s/, which comes after it:" % (folder, target))
        for place in places:
            print("    " + place)
    if wrong:
        print("Include layers: %d upward arrow(s); see ARCHITECTURE.md." % len(wrong))
        return 1
    print("Include layers: every include points down (%d folders in order)." % len(ORDER))
    return 0


if __name__ == "__main__":
    sys.exit(main())
