#!/usr/bin/env python3
"""Translates shader definition files with ovslc for every target and has real compilers judge the
output: glslangValidator for the GLSL21 and ESSL20 pairs (compiled and linked) and for HLSL9 and
HLSL11 (HLSL front end, -D); Mesa compiles and links the GLSL pairs through ovsl_glcheck where a
context can be made. A target without a source in a definition is skipped for it.

usage: ovsl_compilers.py --ovslc PATH [--glcheck PATH] --work DIR DEFINITION.xml...
"""
import argparse
import os
import shutil
import subprocess
import sys

TARGETS = ["ESSL20", "GLSL21", "HLSL9", "HLSL11", "PSSL"]


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ovslc", required=True)
    parser.add_argument("--glcheck")
    parser.add_argument("--work", required=True)
    parser.add_argument("definitions", nargs="+")
    args = parser.parse_args()
    glslang = shutil.which("glslangValidator")
    if not glslang:
        print("glslangValidator is missing (Debian package glslang-tools)")
        return 1
    failures = []
    checks = 0
    for definition in args.definitions:
        name = os.path.splitext(os.path.basename(definition))[0]
        folder = os.path.join(args.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        for target in TARGETS:
            os.makedirs(os.path.join(folder, target))
            code, output = run([args.ovslc, "-q", "-t", target, "-o", folder, definition])
            if code != 0:
                if "shader was found for target" in output:
                    continue
                failures.append(f"{name} {target}: ovslc failed\n{output}")
                continue
            vertex = os.path.join(folder, target, name + "vertex")
            pixel = os.path.join(folder, target, name + "pixel")
            if target in ("ESSL20", "GLSL21"):
                # glslangValidator tells the stages by the file extensions.
                vert = os.path.join(folder, target, name + ".vert")
                frag = os.path.join(folder, target, name + ".frag")
                shutil.copy(vertex, vert)
                shutil.copy(pixel, frag)
                with open(pixel) as text:
                    extension = "#extension GL_EXT_gpu_shader4" in text.read()
                if extension:
                    # glslangValidator does not know this extension; Mesa judges these alone.
                    print(f"{name} {target}: uses GL_EXT_gpu_shader4, glslangValidator skipped")
                else:
                    code, output = run([glslang, "-l", vert, frag])
                    checks += 1
                    if code != 0:
                        failures.append(f"{name} {target}: glslangValidator\n{output}")
                if args.glcheck:
                    api = "es" if target == "ESSL20" else "gl"
                    code, output = run([args.glcheck, api, vertex, pixel])
                    if code == 77:
                        print(f"{name} {target}: no Mesa context here, Mesa check skipped")
                    else:
                        checks += 1
                        if code != 0:
                            failures.append(f"{name} {target}: Mesa\n{output}")
            elif target in ("HLSL9", "HLSL11"):
                for stage, path in (("vert", vertex), ("frag", pixel)):
                    command = [glslang, "-V", "-D", "-e", "main", "-S", stage, "-o", os.devnull, path]
                    if target == "HLSL9":
                        command.insert(1, "--hlsl-dx9-compatible")
                    code, output = run(command)
                    checks += 1
                    if code != 0:
                        failures.append(f"{name} {target} {stage}: glslangValidator -D\n{output}")
    for failure in failures:
        print("FAILED " + failure)
    print(f"{checks} compiler checks, {len(failures)} failed")
    return 1 if failures or checks == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
