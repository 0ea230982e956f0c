#!/usr/bin/env python3
"""Collects the examples of the documentation pages into one game folder and runs the engine on it,
so the pages cannot drift from what the engine reads.

    docs_examples.py --docs DIR --pak-tool TOOL [--wine WRAPPER] [--copy SOURCE=DEST]...
                     -- RUN_GAME_COMMAND [ARGUMENT]...

In the pages, "<!-- example: PATH -->" before a fenced block makes the block the file PATH of the
game folder; "<!-- example: environment -->" gives NAME=VALUE switches for the run (passed to the
run command as --env); "<!-- example-command -->" gives commands run in the game folder ("orvek-pak"
stands for --pak-tool). A folder packed by such a command is removed afterwards, so its files can
only come from the package. --copy adds files the examples refer to (a TrueType font, an image).
The run command gets "--res GAME_FOLDER" and the environment switches appended.
"""
import argparse
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"<!-- (example: (\S+)|example-command) -->\s*\n```[a-z]*\n(.*?)```", re.DOTALL)


def main():
    argv = sys.argv[1:]
    split = argv.index("--")
    argv, run = argv[:split], argv[split + 1:]
    parser = argparse.ArgumentParser()
    parser.add_argument("--docs", required=True)
    parser.add_argument("--pak-tool", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--copy", action="append", default=[])
    args = parser.parse_args(argv)

    game = tempfile.mkdtemp(prefix="orvek-docs-")
    try:
        environment, commands, written = [], [], []
        for page in sorted(glob.glob(os.path.join(args.docs, "*.md"))):
            with open(page, encoding="utf-8") as f:
                text = f.read()
            for match in BLOCK.finditer(text):
                path, body = match.group(2), match.group(3)
                if match.group(1) == "example-command":
                    commands += [line for line in body.splitlines() if line.strip()]
                elif path == "environment":
                    for word in shlex.split(body):
                        if re.match(r"^[A-Z_]+=", word):
                            environment.append(word)
                else:
                    target = os.path.join(game, path)
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    with open(target, "w", encoding="utf-8") as f:
                        f.write(body)
                    written.append(path)
        if not written or not environment:
            print("no examples found under %s" % args.docs, file=sys.stderr)
            return 1
        for item in args.copy:
            source, _, destination = item.partition("=")
            target = os.path.join(game, destination)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy2(source, target)
        for command in commands:
            words = shlex.split(command)
            if words[0] != "orvek-pak":
                print("unknown example command: %s" % command, file=sys.stderr)
                return 1
            tool = ([args.wine] if args.wine else []) + [args.pak_tool]
            done = subprocess.run(tool + words[1:], cwd=game, capture_output=True, text=True)
            if done.returncode != 0:
                print("failed: %s\n%s%s" % (command, done.stdout, done.stderr), file=sys.stderr)
                return 1
            if words[1] == "pack":
                shutil.rmtree(os.path.join(game, words[2]))
        run = run + ["--res", game]
        for item in environment:
            run += ["--env", item]
        return subprocess.run(run).returncode
    finally:
        shutil.rmtree(game, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
