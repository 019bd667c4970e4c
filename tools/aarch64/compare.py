#!/usr/bin/env python3
"""Compares the aarch64 build's outputs with the native build's.

  compare.py WORK     (WORK/host and WORK/arm: renders, raw 32-bit floats or 32-bit
                       float WAV files; WORK/host.libm and WORK/arm.libm: the libm
                       probe's values)

The C library's functions come first: every result of the probe is compared and the
differences are reported per function in units in the last place. Where the two
libraries agree, the renders must agree bit for bit; where they differ, each render
may differ by at most TOLERANCE (absolute, full scale 1.0), and the largest
difference is reported either way.
"""
import math, os, struct, sys

TOLERANCE = 1e-4  # -80 dBFS, for C libraries that differ in the last place
PROBES = [('expf', 'f'), ('logf', 'f'), ('powf', 'f'), ('powf2', 'f'), ('sinf', 'f'), ('cosf', 'f'),
          ('exp', 'd'), ('pow', 'd'), ('sin', 'd'), ('cos', 'd')]
COUNT = 1000000


def ordered(bits, width):
    # Floats as integers in the order of their values, so a difference is in ulps.
    sign = 1 << (width - 1)
    return sign - (bits & (sign - 1)) if bits & sign else sign + bits


def compare_libm(work):
    host = open(os.path.join(work, 'host.libm'), 'rb').read()
    arm = open(os.path.join(work, 'arm.libm'), 'rb').read()
    offset, differing = 0, 0
    for name, kind in PROBES:
        size = 4 if kind == 'f' else 8
        code = 'I' if kind == 'f' else 'Q'
        a = struct.unpack_from('<%d%s' % (COUNT, code), host, offset)
        b = struct.unpack_from('<%d%s' % (COUNT, code), arm, offset)
        offset += COUNT * size
        diffs = [abs(ordered(x, size * 8) - ordered(y, size * 8)) for x, y in zip(a, b) if x != y]
        differing += len(diffs)
        print('libm %-6s %7d of %d results differ%s' % (name, len(diffs), COUNT,
              ', at most %d ulp' % max(diffs) if diffs else ''))
    return differing


def samples(data, name):
    # A WAV file's data chunk (the renderer writes 32-bit float); anything else is raw floats.
    if not name.endswith('.wav'):
        return data
    if data[:4] != b'RIFF' or data[8:12] != b'WAVE':
        raise ValueError('%s is not a WAV file' % name)
    offset = 12
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack_from('<I', data, offset + 4)[0]
        if chunk == b'data':
            return data[offset + 8:offset + 8 + size]
        offset += 8 + size + (size & 1)
    raise ValueError('%s has no data chunk' % name)


def compare_renders(work, exact):
    names = sorted(os.listdir(os.path.join(work, 'host')))
    failures, identical, largest = [], 0, 0.0
    for name in names:
        a = open(os.path.join(work, 'host', name), 'rb').read()
        b = open(os.path.join(work, 'arm', name), 'rb').read()
        if a == b:
            identical += 1
            continue
        a, b = samples(a, name), samples(b, name)  # a WAV's header may hold the time it was written
        if a == b:
            identical += 1
            continue
        if len(a) != len(b):
            failures.append('%s: %d against %d bytes' % (name, len(a), len(b)))
            continue
        n = len(a) // 4
        x, y = struct.unpack('<%df' % n, a), struct.unpack('<%df' % n, b)
        worst = max(abs(p - q) if math.isfinite(p) and math.isfinite(q) else math.inf for p, q in zip(x, y))
        largest = max(largest, worst)
        print('render %s differs by at most %.3g' % (name, worst))
        if exact or worst > TOLERANCE:
            failures.append('%s: differs by %.3g' % (name, worst))
    print('renders: %d of %d bit for bit identical; largest difference %.3g' % (identical, len(names), largest))
    return names, failures


def main():
    work = sys.argv[1]
    differing = compare_libm(work)
    names, failures = compare_renders(work, exact=differing == 0)
    if not names:
        failures.append('no renders')
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
