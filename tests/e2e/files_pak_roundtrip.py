#!/usr/bin/env python3
"""Packs a folder tree with the package tool, lists and extracts it again, and compares every file
byte for byte; also checks that the tool refuses a package whose entry names leave the target
folder or whose extraction would pass through a symbolic link, and (with --fixture) that packing a folder reproduces a committed package exactly.

    files_pak_roundtrip.py --tool TOOL [--wine WRAPPER] [--fixture SOURCE_FOLDER PACKAGE]...
"""
import argparse
import filecmp
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile


def run(args, *arguments):
    command = ([args.wine] if args.wine else []) + [args.tool] + list(arguments)
    return subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=120)


def make_tree(root):
    generator = random.Random(1353)
    files = {
        "readme.txt": b"top level\n",
        "empty.bin": b"",
        "ui/button.png": bytes(generator.randrange(256) for _ in range(5000)),
        "ui/deep/deeper/level (1).xml": b"<level/>",
        "sounds/a b.ogg": bytes(range(256)) * 40,
        "n" * 200 + "/" + "m" * 200 + ".dat": b"long name",
    }
    for name, data in files.items():
        path = os.path.join(root, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
    return files


def hostile_package(path):
    data = b"evil"
    name = b"../escaped.txt"
    directory = struct.pack("<I", 1) + name + b"\0" + struct.pack("<IIII", 16, len(data), 0, 0)
    total = 16 + len(data) + len(directory)
    with open(path, "wb") as handle:
        handle.write(b"PAK\0V11\0" + struct.pack("<II", 16 + len(data), total) + data + directory)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--fixture", nargs=2, action="append", default=[])
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="orvek-pak-")
    failures = []
    try:
        source = os.path.join(work, "source")
        files = make_tree(source)
        package = os.path.join(work, "data.pak")
        result = run(args, "pack", source, package)
        if result.returncode != 0:
            failures.append("pack failed: " + result.stderr)
        listing = run(args, "list", package)
        listed = sorted(line.split(None, 2)[2] for line in listing.stdout.splitlines() if line.strip())
        if listed != sorted(files):
            failures.append("list shows %r" % listed)
        target = os.path.join(work, "out")
        result = run(args, "extract", package, target)
        if result.returncode != 0:
            failures.append("extract failed: " + result.stderr)
        for name in files:
            a = os.path.join(source, *name.split("/"))
            b = os.path.join(target, *name.split("/"))
            if not os.path.isfile(b) or not filecmp.cmp(a, b, shallow=False):
                failures.append("differs after the round trip: " + name)
        # Packing is deterministic.
        again = os.path.join(work, "again.pak")
        run(args, "pack", source, again)
        if not filecmp.cmp(package, again, shallow=False):
            failures.append("packing the same folder twice gave different packages")

        hostile = os.path.join(work, "hostile.pak")
        hostile_package(hostile)
        inside = os.path.join(work, "inside", "target")
        result = run(args, "extract", hostile, inside)
        if result.returncode == 0 or os.path.exists(os.path.join(work, "inside", "escaped.txt")):
            failures.append("an entry named ../escaped.txt was extracted")
        # A symbolic link already in the target folder, to a file or a folder outside it, is never
        # written through (the host's links; Windows builds run without them).
        if not args.wine:
            outside = os.path.join(work, "outside")
            os.makedirs(os.path.join(outside, "ui"))
            victim = os.path.join(outside, "victim.txt")
            with open(victim, "wb") as handle:
                handle.write(b"keep")
            for link_name, link_target in (("readme.txt", victim), ("ui", os.path.join(outside, "ui"))):
                linked = os.path.join(work, "linked-" + link_name)
                os.makedirs(linked)
                os.symlink(link_target, os.path.join(linked, link_name))
                result = run(args, "extract", package, linked)
                if result.returncode == 0 or "symbolic link" not in result.stderr:
                    failures.append("extract wrote through the link %s: %s" % (link_name, result.stderr))
            with open(victim, "rb") as handle:
                if handle.read() != b"keep":
                    failures.append("a file outside the target folder was overwritten through a link")
            if os.listdir(os.path.join(outside, "ui")):
                failures.append("a folder outside the target folder was written into through a link")
            # Extracting again over plain files replaces them.
            if run(args, "extract", package, target).returncode != 0:
                failures.append("extracting over an earlier extraction failed")
        broken = os.path.join(work, "broken.pak")
        with open(package, "rb") as handle:
            data = handle.read()
        with open(broken, "wb") as handle:
            handle.write(data[:-3])
        if run(args, "list", broken).returncode == 0:
            failures.append("a truncated package was listed")

        for source, package in args.fixture:
            rebuilt = os.path.join(work, "fixture.pak")
            run(args, "pack", source, rebuilt)
            if not filecmp.cmp(rebuilt, package, shallow=False):
                failures.append("the committed fixture %s is not what the tool packs from %s" % (package, source))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
