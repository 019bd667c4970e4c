#!/usr/bin/env python3
"""Renders the reference settings with the Linux ambrel-render and with the Windows
ambrel-render.exe (through Wine) and compares the two outputs sample by sample.

Usage: compare-renders.py <linux ambrel-render> <windows ambrel-render.exe> <work folder>
Run with WINEPREFIX pointing at a temporary prefix. Exit status 0 when every render is
within its tolerance, 1 otherwise; prints one line per render with what it measured.
"""
import math
import os
import random
import struct
import subprocess
import sys

# The one tolerance between the Windows and the Linux renders: the largest difference
# of any output sample, relative to the render's peak. MinGW's maths library (tanhf,
# powf, sin, exp, ...) returns results an ulp or two away from glibc's. The models call
# it for their coefficients, wavetables and parameter curves, so a Windows render runs
# the same network with coefficients that differ in their last bit; inside the
# recirculating tanks and the shimmer's modulated pitch shifter the effect of that is
# carried along with the signal and grows with it, instead of staying at an ulp of
# each sample. Measured on the cases below (Wine 8, MinGW-w64 GCC 12 against glibc 2.36):
# impulse renders at most 2.2e-7 of the peak (-133 dB), noise renders at most 4.8e-5
# (-86 dB, shimmer; room 1.2e-5, hall 5.7e-6, plate 5.3e-6, spring 8.7e-8). The bound,
# 1e-4 (-80 dB), keeps a factor two over the worst case and is still far below hearing;
# a wrong algorithm, setting, channel or rate differs by the order of the signal itself.
RELATIVE_TOLERANCE = 1e-4

# Renders that call no maths function on their way (the effect switched off passes
# the input through): these must be bit-identical.
EXACT = "exact"

ALGORITHMS = ["room", "hall", "plate", "spring", "shimmer"]


def write_noise_wav(path, rate, seconds, seed):
    """A stereo 24-bit PCM WAV of seeded noise, -12 dBFS, then silence (the tail)."""
    rng = random.Random(seed)
    frames = int(rate * seconds)
    data = bytearray()
    for i in range(frames):
        for _ in range(2):
            v = int(round((rng.random() - 0.5) * 0.5 * 8388607)) if i < frames // 2 else 0
            data += struct.pack("<i", v)[:3]
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 2, rate,
                         rate * 6, 6, 24, b"data", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_float_wav(path):
    """Samples of a 32-bit float WAV (as ambrel-render writes by default), interleaved."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAV")
    at, fmt, data = 12, None, None
    while at + 8 <= len(blob):
        tag, size = struct.unpack_from("<4sI", blob, at)
        body = blob[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            data = body
        at += 8 + size + (size & 1)
    if fmt is None or data is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if bits != 32 or tag not in (3, 0xFFFE):
        raise ValueError(f"{path}: expected 32-bit float samples, found format {tag} with {bits} bits")
    return channels, rate, struct.unpack(f"<{len(data) // 4}f", data)


def ulp_distance(a, b):
    def ordered(x):
        i = struct.unpack("<i", struct.pack("<f", x))[0]
        return i if i >= 0 else -(i & 0x7FFFFFFF)
    return abs(ordered(a) - ordered(b))


def windows_path(path):
    """The name Wine gives a path of the build machine (its root is drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    linux_renderer, windows_renderer, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    noise = os.path.join(work, "noise-48k.wav")
    write_noise_wav(noise, 48000, 2.0, 2710)

    cases = []
    for algorithm in ALGORITHMS:
        cases.append((f"{algorithm}-impulse-44k", ["--algorithm", algorithm, "--stereo", "on", "--reverb", "0.7",
                                                   "--impulse", "2", "--rate", "44100"], None, RELATIVE_TOLERANCE))
        cases.append((f"{algorithm}-noise-48k", ["--algorithm", algorithm, "--reverb", "0.4", "--tone", "0.8",
                                                 "--wet", "0.6", "--dry", "0.3", "--tail", "1"], noise,
                      RELATIVE_TOLERANCE))
    cases.append(("off-noise-48k", ["--off", "--tail", "0"], noise, EXACT))

    failures = 0
    worst = 0.0
    for name, options, source, tolerance in cases:
        outputs = {}
        for platform, command, path_of in (("linux", [linux_renderer], os.path.abspath),
                                           ("windows", ["wine", windows_renderer], windows_path)):
            output = os.path.join(work, f"{name}-{platform}.wav")
            files = ([path_of(source)] if source else []) + [path_of(output)]
            run = subprocess.run(command + options + files, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, errors="replace")
            if run.returncode != 0 or not os.path.exists(output):
                print(f"FAIL {name}: the {platform} renderer exited {run.returncode}:\n{run.stdout}")
                failures += 1
                break
            outputs[platform] = read_float_wav(output)
        if len(outputs) != 2:
            continue
        (lc, lr, linux), (wc, wr, windows) = outputs["linux"], outputs["windows"]
        if (lc, lr, len(linux)) != (wc, wr, len(windows)):
            print(f"FAIL {name}: shapes differ: Linux {lc} ch {lr} Hz {len(linux)} samples, "
                  f"Windows {wc} ch {wr} Hz {len(windows)} samples")
            failures += 1
            continue
        peak = max(abs(x) for x in linux) or 1.0
        difference = max(abs(a - b) for a, b in zip(linux, windows))
        ulps = max(ulp_distance(a, b) for a, b in zip(linux, windows))
        relative = difference / peak
        if tolerance == EXACT:
            ok = difference == 0.0
            bound = "bit-identical"
        else:
            ok = relative <= tolerance
            bound = f"<= {tolerance:.1e}"
            worst = max(worst, relative)
        db = 20 * math.log10(relative) if relative > 0 else -math.inf
        print(f"{'ok  ' if ok else 'FAIL'} {name}: largest difference {difference:.3e} = {relative:.3e} of the peak "
              f"({db:.1f} dB), {ulps} ulp at most ({bound})")
        failures += 0 if ok else 1
    # The Windows libsndfile has no FLAC codec: asking for FLAC is refused by name.
    flac = os.path.join(work, "refused.flac")
    run = subprocess.run(["wine", windows_renderer, "--impulse", "1", "--rate", "44100", "--bits", "24",
                          windows_path(flac)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         errors="replace")
    refused = run.returncode != 0 and "cannot write FLAC" in run.stdout and not os.path.exists(flac)
    print(f"{'ok  ' if refused else 'FAIL'} flac-output: the Windows renderer says {run.stdout.strip()!r}")
    cases.append(("flac-output", [], None, EXACT))
    failures += 0 if refused else 1

    print(f"largest relative difference of the compared renders: {worst:.3e} (tolerance {RELATIVE_TOLERANCE:.1e})")
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
