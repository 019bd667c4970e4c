#!/usr/bin/env python3
"""Coefficient sets of CrossLow10k / CrossHigh10k for every sample-rate class.

Fourth-order Butterworth low-pass and high-pass at 10 kHz, bilinear transform with
the cutoff prewarped to the class's nominal rate. The two share one denominator;
numerators are b0 * (1, 4, 6, 4, 1) (unity gain at DC) and b0 * (1, -4, 6, -4, 1)
(unity gain at Nyquist). The a-coefficients are printed with the sign for addition:
y = b0 (x + x4) + b1 (x1 + x3) + b2 x2 + a1 y1 + a2 y2 + a3 y3 + a4 y4.

Double arithmetic apart from the normalised cutoff. Run: python3 tools/gen_crossover_tables.py
It first checks itself against the reference 44100 Hz set and prints the C++ rows.
"""

import math
import struct
import sys

CUTOFF_HZ = 10000.0
NOMINAL_RATES = [22050.0, 24000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0]

# Reference set of the 44100 Hz class, b0, b1, b2, a1, a2, a3, a4, as printed
# digits. The C++ tables carry these digits unchanged for that class.
REFERENCE_LOW_44100 = ["0.069175286984461001", "0.27670114793784001", "0.41505172190675999",
                       "0.36316427836114001", "-0.52774425027576999", "0.078016789031552999",
                       "-0.020241408868292"]
REFERENCE_HIGH_44100 = ["0.12432292040855", "-0.49729168163419002", "0.74593752245127998",
                        "0.36316427836113002", "-0.52774425027576999", "0.078016789031552",
                        "-0.020241408868292"]


def to_float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def poly_mul(p, q):
    out = [0.0] * (len(p) + len(q) - 1)
    for i, a in enumerate(p):
        for j, b in enumerate(q):
            out[i + j] += a * b
    return out


def design(rate):
    """Returns (low, high) as [b0, b1, b2, a1, a2, a3, a4]."""
    # Prewarped analog cutoff. The normalised cutoff fc / fs is formed in single
    # precision, as in the reference set (the double ratio moves it by about 4e-8).
    k = math.tan(math.pi * to_float32(CUTOFF_HZ / rate))
    k2 = k * k
    denominator = [1.0]
    # Butterworth pole pairs s^2 + 2 cos(theta) s + 1, theta = pi/8 and 3pi/8.
    # With s = (1/k)(1 - z^-1)/(1 + z^-1), times k^2 (1 + z^-1)^2:
    for theta in (math.pi / 8.0, 3.0 * math.pi / 8.0):
        d = 2.0 * math.cos(theta) * k
        section = [1.0 + d + k2, 2.0 * k2 - 2.0, 1.0 - d + k2]
        denominator = poly_mul(denominator, section)
    lead = denominator[0]
    a = [-c / lead for c in denominator[1:]]
    low_b0 = k2 * k2 / lead
    high_b0 = 1.0 / lead
    low = [low_b0, 4.0 * low_b0, 6.0 * low_b0] + a
    high = [high_b0, -4.0 * high_b0, 6.0 * high_b0] + a
    return low, high


def main():
    low, high = design(44100.0)
    reference = [float(v) for v in REFERENCE_LOW_44100 + REFERENCE_HIGH_44100]
    worst = max(abs(x - r) for x, r in zip(low + high, reference))
    print(f"// largest deviation from the 44100 Hz reference set: {worst:.3g}")
    if worst > 1e-14:  # the reference rows themselves agree with b0 * (1, 4, 6) only to ~4e-15
        print("reference check failed", file=sys.stderr)
        return 1
    for label, index, reference_row in (("CrossLow10k", 0, REFERENCE_LOW_44100),
                                        ("CrossHigh10k", 1, REFERENCE_HIGH_44100)):
        print(f"// {label}: b0, b1, b2, a1, a2, a3, a4")
        for rate in NOMINAL_RATES:
            if rate == 44100.0:
                texts = reference_row
            else:
                texts = [repr(v) for v in design(rate)[index]]
            print("    CrossoverCoefficients { " + ", ".join(texts) + f" }}, // {rate:g} Hz")
    return 0


if __name__ == "__main__":
    sys.exit(main())
