#!/usr/bin/env python3
"""The local leaderboards store across two runs of the engine: the first run finds no scores and
submits three, which land in user://leaderboards-db.xml (scrambled, developer mode being off); the
second run reads them back, highest first, with their extra data.

    services_two_runs.py --run-game RUN_GAME --engine ENGINE [--wine WRAPPER] --program PROG --res DIR
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SCRAMBLED_MAGIC = b"VOSTEL_SECRET\0"


def store_paths(wine, data_home):
    # The user folder: XDG_DATA_HOME on the host, AppData/Roaming inside the Wine prefix.
    if wine:
        prefix = os.environ.get("ORVEK_WINEPREFIX") or os.environ.get("WINEPREFIX")
        return glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming", "Vostel", "unknown",
                                      "leaderboards-db.xml"))
    return [os.path.join(data_home, "Vostel", "unknown", "leaderboards-db.xml")]


def remove_stores(wine, data_home):
    for path in store_paths(wine, data_home):
        if os.path.exists(path):
            os.remove(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-game", required=True)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--wine")
    parser.add_argument("--program", required=True)
    parser.add_argument("--res", required=True)
    args = parser.parse_args()

    data_home = tempfile.mkdtemp(prefix="orvek-user-")
    try:
        remove_stores(args.wine, data_home)
        base = [sys.executable, args.run_game, "--engine", args.engine, "--program", args.program, "--res", args.res,
                "--frames", "4", "--exit", "0", "--env", "XDG_DATA_HOME=" + data_home]
        if args.wine:
            base += ["--wine", args.wine]
        first = base + [
            "--expect", "services-prog: init",
            "--expect", "No scores in category 'e2e-board', returning 0 scores.",
            "--expect", "Submitting score of 300 points to category 'e2e-board'",
            "--expect", "services-prog: player 0 is '",
            "--expect", "services-prog: login 1 gives 2",
            "--expect", "services-prog: result 1 category 'e2e-board' total 0 scope 0 count 0",
            "--absent", "services-prog: rank", "--absent", "[POPUP]"]
        if subprocess.run(first).returncode != 0:
            print("first run failed", file=sys.stderr)
            return 1
        stores = store_paths(args.wine, data_home)
        if len(stores) != 1:
            print("expected one store file, found %r" % stores, file=sys.stderr)
            return 1
        with open(stores[0], "rb") as handle:
            head = handle.read(len(SCRAMBLED_MAGIC))
        if head != SCRAMBLED_MAGIC:
            print("the store is not in the scrambled container: %r" % head, file=sys.stderr)
            return 1
        second = base + [
            "--expect", "Returning 3 scores for category 'e2e-board' (3 scores total in category, 10 requested "
                        "starting at rank 1.)",
            "--expect", "services-prog: result 1 category 'e2e-board' total 3 scope 0 count 3",
            "--expect", "services-prog: rank 1 points 300 data 3 [7 8 9]",
            "--expect", "services-prog: rank 2 points 200 data 188 [68 69 70]",
            "--expect", "services-prog: rank 3 points 100 data 0 [0 0 0]",
            "--absent", "[POPUP]"]
        if subprocess.run(second).returncode != 0:
            print("second run failed", file=sys.stderr)
            return 1
        return 0
    finally:
        remove_stores(args.wine, data_home)
        shutil.rmtree(data_home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
