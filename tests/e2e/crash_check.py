#!/usr/bin/env python3
"""Checks the crash report and minidump the engine wrote under logs:// for the crash test program
(a write through a null pointer in its third update).

    crash_check.py SINCE_FILE

Looks for the newest crash-*.txt below the Wine prefix's per-user data folders (ORVEK_WINEPREFIX)
written after SINCE_FILE (a file the test touched before the run) and checks the exception code, the
faulting module, a module+offset stack through prog.dll and orvek.exe, the program's last log line
and the minidump beside it.
"""
import glob
import os
import re
import sys


def main():
    since = os.path.getmtime(sys.argv[1])
    prefix = os.environ.get("ORVEK_WINEPREFIX") or os.environ.get("WINEPREFIX")
    reports = [path for path in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                                       "*", "*", "logs", "crash-*.txt"))
               if os.path.getmtime(path) >= since - 1]
    if not reports:
        print("no crash report written under logs://", file=sys.stderr)
        return 1
    report = max(reports, key=os.path.getmtime)
    with open(report, encoding="utf-8", errors="replace") as f:
        text = f.read()
    failures = []
    for pattern in [r"^Exception: 0xc0000005 \(access violation\)$",
                    r"^Access: write at 0x0$",
                    r"^Address: prog\.dll\+0x[0-9a-f]+$",
                    r"^  #00 prog\.dll\+0x[0-9a-f]+$",
                    r"^  #\d\d orvek\.exe\+0x[0-9a-f]+$",
                    r"^Last log lines:$",
                    r"crash-prog: writing through a null pointer$",
                    r"^Minidump: .*\.dmp$"]:
        if not re.search(pattern, text, re.MULTILINE):
            failures.append("missing in the report: %s" % pattern)
    dump = report[:-len(".txt")] + ".dmp"
    if not os.path.isfile(dump):
        failures.append("no minidump %s" % dump)
    else:
        with open(dump, "rb") as f:
            if f.read(4) != b"MDMP":
                failures.append("%s is not a minidump" % dump)
    if failures:
        print("\n".join(failures) + "\n---- report ----\n" + text, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
