#!/usr/bin/env python3
"""Runs a command with the sound output captured through an ALSA "file" device (16-bit stereo at
44100 Hz, pinned by a plug in front of it) and checks what was heard:

  a 1 kHz tone on the left only, then on the right only, then falling to silence (the fade),
  silence (the stopped channel), then a 660 Hz stereo tone (the Ogg music), then silence again.

Frequencies come from zero crossings, levels from RMS over 50 ms windows. Wine's mixer may run the
null device faster than real time, so the check looks at the order and shape of the segments, not
at their lengths. Under emulation (ORVEK_TIME_SCALE above 1) the real-time mixing cannot keep pace:
pitches come out lowered, by a different amount in each part (seen: 18 % on the tones and 20 % on
the music in one run, none on the tones and 17 % on the music in another), so there only the order,
channels, levels and fade of the parts are checked, not their pitch.

    check_capture.py [--sdl-disk] COMMAND...

--sdl-disk captures the native runtime instead: SDL's "disk" audio driver writes what the device
played to the file, in the format the engine opened it with (16-bit stereo at 44100 Hz).
"""
import array
import math
import os
import subprocess
import sys
import tempfile

RATE = 44100
WINDOW = RATE // 20
LEVEL = 16384 / math.sqrt(2)  # RMS of a half-scale sine
QUIET = 50


def windows(samples):
    left, right = samples[0::2], samples[1::2]
    for start in range(0, len(left) - WINDOW + 1, WINDOW):
        yield left[start:start + WINDOW], right[start:start + WINDOW]


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


def frequency(values):
    crossings = sum(1 for i in range(1, len(values)) if (values[i - 1] < 0) != (values[i] < 0))
    return crossings / 2 * RATE / len(values)


def label(left_level, right_level):
    if left_level < QUIET and right_level < QUIET:
        return "quiet"
    if right_level < QUIET:
        return "left"
    if left_level < QUIET:
        return "right"
    return "both"


def segments(measures):
    """Runs of equal labels; runs of one window (a change in mid-window) are dropped."""
    runs = []
    for measure in measures:
        if runs and runs[-1][0] == measure[0]:
            runs[-1][1].append(measure)
        else:
            runs.append((measure[0], [measure]))
    runs = [run for run in runs if len(run[1]) > 1]
    merged = []
    for run in runs:
        if merged and merged[-1][0] == run[0]:
            merged[-1][1].extend(run[1])
        else:
            merged.append(run)
    return merged


# Pitch holds only where the mixing keeps real time.
CHECK_PITCH = float(os.environ.get("ORVEK_TIME_SCALE", "1")) <= 1


def steady(run, channel, hertz, failures, what):
    inner = run[1][1:-1] or run[1]
    # The pitch of the part is the median of its windows: on a loaded machine the mixer may miss a
    # deadline, and the seam that leaves adds a crossing or two to the one window it falls in.
    pitch = sorted(freqs[channel] for _, _, freqs in inner)[len(inner) // 2]
    if CHECK_PITCH and abs(pitch - hertz) > hertz * 0.03:
        failures.append("%s: %.0f Hz instead of %d" % (what, pitch, hertz))
        return
    for _, levels, freqs in inner:
        if abs(levels[channel] - LEVEL) > LEVEL * 0.1:
            failures.append("%s: level %.0f instead of %.0f" % (what, levels[channel], LEVEL))
            return


def check(path):
    data = open(path, "rb").read()
    samples = array.array("h")
    samples.frombytes(data[: len(data) // 4 * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    measures = []
    for left, right in windows(samples):
        levels = (rms(left), rms(right))
        measures.append((label(*levels), levels, (frequency(left), frequency(right))))
    runs = segments(measures)
    while runs and runs[0][0] == "quiet":
        runs.pop(0)
    names = [run[0] for run in runs]
    failures = []
    if names[:5] != ["left", "right", "quiet", "both", "quiet"] or len(names) > 5:
        return ["segments %s, expected left, right, quiet, both, quiet" % names]
    steady(runs[0], 0, 1000, failures, "tone on the left")
    # The right-hand run: the tone at full level, then the fade falling to silence.
    right = [levels[1] for _, levels, _ in runs[1][1]]
    # The fade starts after the last window at full level (a late refill can dent the steady part).
    top = max(right)
    peak_at = max(i for i, value in enumerate(right) if value >= top * 0.98)
    falling = right[peak_at:]
    if right[-1] > LEVEL * 0.2 or len(falling) < 4:
        failures.append("the fade does not fall to silence: %s" % [round(v) for v in right[-6:]])
    elif any(later > earlier * 1.03 + 5 for earlier, later in zip(falling, falling[1:])):
        failures.append("the fade rises again: %s" % [round(v) for v in falling])
    steady((runs[1][0], runs[1][1][: max(2, peak_at)]), 1, 1000, failures, "tone on the right")
    steady(runs[3], 0, 660, failures, "Ogg music, left")
    steady(runs[3], 1, 660, failures, "Ogg music, right")
    return failures


def main():
    folder = tempfile.mkdtemp(prefix="orvek-capture-")
    capture = os.path.join(folder, "out.raw")
    config = os.path.join(folder, "asound.conf")
    with open(config, "w") as file:
        file.write('</usr/share/alsa/alsa.conf>\n'
                   'pcm.!default { type plug; slave { pcm { type file; slave.pcm "null"; file "%s"; format "raw" }\n'
                   '  format S16_LE; rate %d; channels 2 } }\n' % (capture, RATE))
    env = dict(os.environ, ALSA_CONFIG_PATH=config, ORVEK_AUDIO_CAPTURE=capture)
    command = sys.argv[1:]
    if command[:1] == ["--sdl-disk"]:
        command = command[1:]
        env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture)
    result = subprocess.run(command, env=env)
    if result.returncode != 0:
        print("the player failed (exit %d)" % result.returncode, file=sys.stderr)
        return 1
    if not os.path.exists(capture) or os.path.getsize(capture) == 0:
        print("nothing was captured: the sound output did not open the ALSA device", file=sys.stderr)
        return 1
    failures = check(capture)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
