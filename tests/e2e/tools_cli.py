#!/usr/bin/env python3
"""Checks the command-line conventions of the developer tools, one table row per case: --help and
-h print the usage to standard output and succeed, --version answers, bad use names the argument at
fault and ends with status 2 without writing anything, long listings only with --verbose, no
engine-internal function names in messages, and ovslc -o makes the folders it writes into.

    tools_cli.py --source PROJECT_DIR --mftgen TOOL --pak TOOL --ovslc TOOL [--wine WRAPPER]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# tool, arguments, exit status, text in standard output, text in standard error, file made (or None)
CASES = [
    ("mftgen", ["--help"], 0, "usage: orvek-mftgen", "", None),
    ("mftgen", ["-h"], 0, "usage: orvek-mftgen", "", None),
    ("mftgen", ["--version"], 0, "orvek-mftgen (Orvek engine, program interface", "", None),
    ("mftgen", [], 2, "", "no command given", None),
    ("mftgen", ["frobnicate", "fonts/text.mft"], 2, "", "unknown command 'frobnicate'", None),
    ("mftgen", ["build", "fonts/text.mft", "--scale", "abc"], 2, "", "invalid value 'abc' for --scale", None),
    ("mftgen", ["build", "fonts/text.mft", "--scale", "0"], 2, "", "invalid value '0' for --scale", None),
    ("mftgen", ["build", "fonts/text.mft", "--scale", "2x"], 2, "", "invalid value '2x' for --scale", None),
    ("mftgen", ["build", "fonts/text.mft", "--scale"], 2, "", "'--scale' needs a value", None),
    ("mftgen", ["build", "fonts/text.mft", "--bogus"], 2, "", "unknown argument '--bogus'", None),
    ("mftgen", ["info", "fonts/text.mft", "--scale", "2"], 2, "", "unknown argument '--scale'", None),
    ("mftgen", ["build", "fonts/missing.mft"], 1, "", "generating 'fonts/missing.mft'", None),
    ("mftgen", ["build", "fonts/text.mft", "--out", "fonts/out.mft"], 0, "line height", "", "fonts/out.mft"),
    ("mftgen", ["build", "fonts/text.mft", "--out", "fonts/verbose.mft", "--verbose"], 0, "    code", "",
     "fonts/verbose.mft"),
    ("pak", ["--help"], 0, "usage: orvek-pak", "", None),
    ("pak", ["--version"], 0, "orvek-pak (Orvek engine, program interface", "", None),
    ("pak", [], 2, "", "no command given", None),
    ("pak", ["squash", "data"], 2, "", "unknown command 'squash'", None),
    ("pak", ["pack", "data"], 2, "", "'pack' needs 2 arguments", None),
    ("pak", ["pack", "data", "data.pak", "extra"], 2, "", "unexpected argument 'extra'", None),
    ("pak", ["pack", "data", "data.pak"], 0, "1 files packed", "", "data.pak"),
    ("ovslc", ["--help"], 0, "usage: ovslc", "", None),
    ("ovslc", ["-h"], 0, "usage: ovslc", "", None),
    ("ovslc", ["--version"], 0, "ovslc (Orvek engine, program interface", "", None),
    ("ovslc", [], 2, "", "no definition file given", None),
    ("ovslc", ["-t"], 2, "", "'-t' needs a value", None),
    ("ovslc", ["-t", "XYZ", "shaders/panel.xml"], 2, "", "unknown target 'XYZ'", None),
    ("ovslc", ["-s", "geometry", "shaders/panel.xml"], 2, "", "unknown stage 'geometry'", None),
    ("ovslc", ["--bogus", "shaders/panel.xml"], 2, "", "unknown argument '--bogus'", None),
    ("ovslc", ["shaders/panel.xml", "shaders/other.xml"], 2, "", "unexpected argument 'shaders/other.xml'", None),
    ("ovslc", ["-q", "-t", "HLSL9", "-o", "out/deep/shaders", "shaders/panel.xml"], 0, "", "",
     "out/deep/shaders/HLSL9/panelvertex"),
]
LONG_OUTPUT_LINES = 12  # a run without --verbose prints a summary, not a listing


def listing(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--mftgen", required=True)
    parser.add_argument("--pak", required=True)
    parser.add_argument("--ovslc", required=True)
    parser.add_argument("--wine")
    args = parser.parse_args()
    tools = {"mftgen": args.mftgen, "pak": args.pak, "ovslc": args.ovslc}

    work = tempfile.mkdtemp(prefix="orvek-tools-")
    try:
        template = os.path.join(args.source, "examples", "template", "res")
        os.makedirs(os.path.join(work, "fonts"))
        for name in ("text.mft.xml", "strings.xml", "global.ttf"):
            shutil.copy2(os.path.join(template, "fonts", name), os.path.join(work, "fonts", name))
        shutil.copytree(os.path.join(template, "shaders"), os.path.join(work, "shaders"))
        os.makedirs(os.path.join(work, "data"))
        with open(os.path.join(work, "data", "hello.txt"), "w") as f:
            f.write("hello\n")

        failures = []
        for tool, arguments, status, out_text, error_text, made in CASES:
            command = ([args.wine] if args.wine else []) + [tools[tool]] + arguments
            before = listing(work)
            done = subprocess.run(command, cwd=work, capture_output=True, text=True, errors="replace")
            out = done.stdout.replace("\r\n", "\n")
            error = done.stderr.replace("\r\n", "\n")
            name = "%s %s" % (tool, " ".join(arguments))
            problems = []
            if done.returncode != status:
                problems.append("exit status %d, expected %d" % (done.returncode, status))
            if out_text not in out:
                problems.append("standard output lacks %r" % out_text)
            if error_text not in error:
                problems.append("standard error lacks %r" % error_text)
            if "OVI_" in out + error:
                problems.append("an internal function name in the output")
            if status == 2 and listing(work) != before:
                problems.append("bad use wrote files: %s" % sorted(set(listing(work)) - set(before)))
            if made and not os.path.isfile(os.path.join(work, made)):
                problems.append("%s was not written" % made)
            if status == 0 and "--verbose" not in arguments and tool == "mftgen" and \
                    len(out.splitlines()) > LONG_OUTPUT_LINES:
                problems.append("%d lines of output without --verbose" % len(out.splitlines()))
            if problems:
                failures.append("%s: %s\n  stdout: %s\n  stderr: %s" % (name, "; ".join(problems), out[-400:], error[-400:]))
        if failures:
            print("\n".join(failures), file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
