#!/usr/bin/env python3
"""Makes the game folder of the images end-to-end test: the loose files, PNG files of each kind in
formats/, a prog.xml, and ui.pak
packed by the engine's package tool (its command line follows the three paths).

    images_make_res.py OUT_DIR FIXTURES_DIR PROG_XML TOOL [TOOL ARGUMENTS...]
"""
import os
import shutil
import subprocess
import sys


FORMATS = ["grey2", "grey_alpha16", "rgb16", "rgba16", "rgb_trns", "palette_trns", "rgba8_interlaced",
           "palette_interlaced", "rgb_gamma45"]


def main():
    out, fixtures, prog_xml, tool = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(os.path.join(fixtures, "e2e_res"), out)
    shutil.copy2(prog_xml, os.path.join(out, "prog.xml"))
    # One PNG of each kind the decoders tell apart, loaded by name as formats/NAME.
    os.makedirs(os.path.join(out, "formats"))
    for name in FORMATS:
        shutil.copy2(os.path.join(fixtures, name + ".png"), os.path.join(out, "formats", name + ".png"))
    return subprocess.call(tool + ["pack", os.path.join(fixtures, "e2e_package", "ui"), os.path.join(out, "ui.pak")])


if __name__ == "__main__":
    sys.exit(main())
