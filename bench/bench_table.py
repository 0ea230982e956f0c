#!/usr/bin/env python3
"""One table of ratios against the named peers from the output of the benchmarks.

    bench/bench_table.py RESULTS_DIR

RESULTS_DIR holds, per benchmark NAME of scripts/bench.sh, NAME.log (everything it printed) and,
for Google Benchmark programs, PROGRAM.json (--benchmark_out). Rows come from:
  - "RATIO <measure> <input> <ratio> <goal> [how]" lines of a log (bench/bench_common.sh), used as they are;
  - for Google Benchmark programs that print no RATIO line for a measure, the pairs named in PAIRS
    below (ours against the peer in the same run, CPU time) and the ratio counters in COUNTERS.
"""
import json
import os
import re
import sys

# measure: (program, our benchmark, the peer's benchmark, input, goal); "{}" in a name is each
# argument the program ran it with (the input names it too).
PAIRS = [
    ("font-generation-vs-freetype", "font_text_bench", "BM_GenerateFont256At32", "BM_FreeTypeAlone256At32",
     "real:DejaVuSans,256-glyphs-32px", "1.3"),
    ("xml-read-vs-pugixml", "xml_documents_bench", "XmlReader/{}", "Pugixml/{}", "real:{}", "1.0"),
    ("data-load-vs-pugixml", "data_load_bench", "DataManagerLoad", "PugixmlLoad", "synthetic:40x1000-nodes", "-"),
    ("vorbis-decode-vs-vorbisfile", "audio_tarn_bench", "BM_DecodeVorbisThroughTarn", "BM_DecodeVorbisBare",
     "synthetic:ogg-file", "1.1"),
    ("jpeg-decode-vs-libjpeg", "image_decode_bench", "EngineJpeg", "BareJpeg", "synthetic:2048x2048", "-"),
]

# measure: (program, benchmark name prefix, counter holding ours / peer, input, goal); the label of
# the benchmark (SetLabel) names the input where "{}" stands; a counter named "goal" overrides goal.
# A counter written "1/name" holds peer / ours. These counters are medians of paired rounds, except
# the OVSL one (best of several runs of each side).
COUNTERS = [
    ("ovsl-translate-vs-glslang-front-end", "ovsl_translate_bench", "BM_GlslangFrontEnd", "1/ratio",
     "real:{}", "-"),
    ("png-decode-vs-fastest-peer", "image_decode_bench", "PngClassBench", "vs_fastest", "{}", "1.0"),
    ("http-download-vs-curl", "net_http_bench", "BM_Download50MB_EngineVsCurl", "ratio_median",
     "synthetic:50MB-body", "-"),
    ("package-open-read-vs-fopen", "fs_pak_bench", "BM_PakEntryVsBareFopen", "ratio", "synthetic:{}-entries", "1.0"),
    ("package-relative-name-open-read-vs-fopen", "fs_pak_bench", "BM_PakEntryByRelativeNameVsBareFopen", "ratio",
     "synthetic:{}-entries", "-"),
    ("loose-open-read-vs-fopen", "fs_pak_bench", "BM_LooseOpenFileVsBareFopen", "ratio", "synthetic:{}-entries", "-"),
    ("cached-http-open-vs-loose-open", "net_http_bench", "BM_CachedHttpOpenVsLooseOpen", "ratio_median",
     "synthetic:64KiB-file", "-"),
]

# measure: (benchmark, regular expression whose first group is ours / peer, input, goal), for
# programs that print neither JSON nor RATIO lines.
TEXT = [
    ("draw-instructions-per-sprite-vs-floor", "draw",
     r"DrawBitmap, one texture:\s+\S+ \(ratio ([0-9.]+)\)", "synthetic:one-texture", "1.6"),
    ("draw-instructions-per-sprite-vs-floor", "draw",
     r"DrawBitmap, two textures:\s+\S+ \(ratio ([0-9.]+)\)", "synthetic:two-textures", "-"),
]

# The table's order: the figures with goals first.
ORDER = ["draw", "font", "xml", "png", "startup-wine", "package-open-read-vs-fopen", "frame", "startup"]


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def ratio_lines(path):
    rows = []
    try:
        with open(path, errors="replace") as f:
            for line in f:
                fields = line.split()
                if len(fields) >= 5 and fields[0] == "RATIO":
                    rows.append(tuple(fields[1:5]) + (fields[5] if len(fields) > 5 else "paired",))
    except OSError:
        pass
    return rows


def fmt(x):
    return "%.3f" % x


def pair_rows(results, measured):
    rows = []
    for measure, program, ours, peer, source, goal in PAIRS:
        if measure in measured:
            continue
        benchmarks = read_json(os.path.join(results, program + ".json"))
        times = {b["name"]: b["cpu_time"] for b in benchmarks if b.get("run_type", "iteration") == "iteration"}
        if "{}" in ours:
            pattern = re.compile("^" + re.escape(ours).replace(r"\{\}", "(.+)") + "$")
            arguments = [m.group(1) for m in (pattern.match(n) for n in times) if m]
        else:
            arguments = [None]
        for argument in arguments:
            a = times.get(ours.replace("{}", argument or ""))
            b = times.get(peer.replace("{}", argument or ""))
            if a is None or b is None or b <= 0:
                continue
            g = goal(argument) if callable(goal) else goal
            rows.append((measure, source.replace("{}", argument or ""), fmt(a / b), g, "separate"))
    return rows


def counter_rows(results, measured):
    rows = []
    for measure, program, prefix, counter, source, goal in COUNTERS:
        if measure in measured:
            continue
        inverted = counter.startswith("1/")
        key = counter[2:] if inverted else counter
        for b in read_json(os.path.join(results, program + ".json")):
            if not b["name"].startswith(prefix) or key not in b or (inverted and b[key] <= 0):
                continue
            # Without a label, the benchmark's first argument names the input ("BM_X/1000/...").
            label = (b.get("label") or (b["name"].split("/") + [""])[1]).replace(" ", "-")
            if source == "{}":  # the label says whether the input is real
                name = ("real:" + label[len("real_"):]) if label.startswith("real_") else "synthetic:" + label
            else:
                name = source.replace("{}", label)
            g = "%.2g" % b["goal"] if "goal" in b else goal
            g = g + ".0" if g.replace("-", "").isdigit() else g
            value = 1.0 / b[key] if inverted else b[key]
            rows.append((measure, name, fmt(value), g, "best-of" if program == "ovsl_translate_bench" else "paired"))
    return rows


def text_rows(results, measured):
    rows = []
    for measure, program, expression, source, goal in TEXT:
        if measure in measured:
            continue
        try:
            with open(os.path.join(results, program + ".log"), errors="replace") as f:
                found = re.search(expression, f.read())
        except OSError:
            continue
        if found:
            rows.append((measure, source, fmt(float(found.group(1))), goal, "instructions"))
    return rows


def met(ratio, goal):
    try:
        return "yes" if float(ratio) <= float(goal) + 1e-9 else "NO"
    except ValueError:
        return "-"


def main():
    results = sys.argv[1]
    rows = []
    for name in sorted(os.listdir(results)):
        if name.endswith(".log"):
            rows += ratio_lines(os.path.join(results, name))
    measured = {r[0] for r in rows}
    rows += pair_rows(results, measured) + counter_rows(results, measured) + text_rows(results, measured)
    rows.sort(key=lambda row: next((n for n, p in enumerate(ORDER) if row[0].startswith(p)), len(ORDER)))
    header = ("measure (ours vs peer)", "input", "ratio", "goal", "met?", "how")
    table = [header] + [(m, i, r, g, met(r, g), how) for m, i, r, g, how in rows]
    widths = [max(len(row[c]) for row in table) for c in range(len(header))]
    for n, row in enumerate(table):
        print(" | ".join(cell.ljust(widths[c]) for c, cell in enumerate(row)).rstrip())
        if n == 0:
            print("-|-".join("-" * w for w in widths))
    print("how: paired = median of per-run ratios of interleaved runs; separate = CPU times of the two sides'"
          " own runs in one process; instructions = callgrind counts; best-of = best of several runs each")
    if len(table) == 1:
        print("(no ratios: no benchmark of this run compares with a peer)")


if __name__ == "__main__":
    main()
