#!/usr/bin/env python3
"""Writes the tables of cases at the pole k == rho (pole_cases.inc) and of
10 to a power (decimal_power_cases.inc) from exact arithmetic (mpmath), not
from the program: k is 10^(A * 0.1) rounded to the nearest double, the rest
as the program forms it, in double ("%.2f" of (k + rho) / (k - rho), or
"Error!" where k == rho).

    make_pole_cases.py [--check] FOLDER

For each input SWR the attenuations are the doubles on either side of
10 * log10(rho); a row is kept where k lies within a few units in the last
place of rho. With --check it writes nothing and fails if the files in
FOLDER differ from what it would write.
"""
import argparse
import math
import random
import sys
from pathlib import Path

import mpmath

mpmath.mp.prec = 200

# Input SWRs from 1.12 (rho just above 10^-1.3, the lowest k) to 10, as typed.
SWRS = ["1.12", "1.15", "1.2", "1.25", "1.3", "1.4", "1.5", "1.6", "1.75", "1.8", "2",
        "2.0000000000000004", "2.2", "2.5", "2.7", "3", "3.3", "3.5", "4", "4.5", "5", "5.5",
        "6", "6.5", "7", "7.5", "8", "8.8", "9", "9.5", "9.9", "10"]
# Steps either side of the attenuation nearest the pole, and how near k
# must come to rho (in units in the last place of rho) for a row.
STEPS, NEAR = 8, 4

# Regressions: the page once gave 12009599006321324.00 and no alert here.
REGRESSIONS = [("-4.771212547196624", "2")]

HEADER = ("// Cases at the pole k == rho: attenuation text, input SWR text, result text.\n"
          "// Written by make_pole_cases.py from exact arithmetic; do not edit.\n")
POWER_HEADER = ("// 10^y rounded to the nearest double: y, then the result, as hex floats.\n"
                "// Written by make_pole_cases.py from exact arithmetic; do not edit.\n")


def power_of_ten(y):
    return float(mpmath.power(10, mpmath.mpf(y)))


def result_text(attenuation, swr):
    k = power_of_ten(attenuation * 0.1)
    rho = (swr - 1.0) / (swr + 1.0)
    if k == rho:
        return "Error!"
    return "%.2f" % ((k + rho) / (k - rho))


def ulps_apart(a, b):
    return abs(a - b) / mpmath.mpf(2) ** (mpmath.floor(mpmath.log(abs(b), 2)) - 52)


def near_pole(swr_text):
    swr = float(swr_text)
    rho = (swr - 1.0) / (swr + 1.0)
    centre = float(10 * mpmath.log10(mpmath.mpf(rho)))
    below = above = centre
    attenuations = [centre]
    for _ in range(STEPS):
        below = math.nextafter(below, -math.inf)
        above = math.nextafter(above, math.inf)
        attenuations += [below, above]
    rows = []
    for a in sorted(attenuations):
        if ulps_apart(power_of_ten(a * 0.1), rho) <= NEAR:
            rows.append((repr(a), swr_text))
    return rows


def pole_rows():
    rows = list(REGRESSIONS)
    for swr_text in SWRS:
        rows += [row for row in near_pole(swr_text) if row not in rows]
    return [(a, s, result_text(float(a), float(s))) for a, s in rows]


def power_rows():
    # Whole and simple exponents, then a fixed sample of the program's range
    # (-1.3 to 0) and beyond it.
    ys = [float(n) for n in range(-22, 23)] + [-0.1, -0.5, -1.3, 0.5, 1e-300, -1e-17]
    sample = random.Random(20270104)
    ys += [sample.uniform(-1.3, 0.0) for _ in range(60)]
    ys += [sample.uniform(-300.0, 300.0) for _ in range(20)]
    return [(y, power_of_ten(y)) for y in ys]


def pole_text():
    lines = ['{"%s", "%s", "%s"},' % row for row in pole_rows()]
    return HEADER + "\n".join(lines) + "\n"


def power_text():
    lines = ["{%s, %s}," % (y.hex(), p.hex()) for y, p in power_rows()]
    return POWER_HEADER + "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("folder", type=Path)
    args = parser.parse_args()
    files = {"pole_cases.inc": pole_text(), "decimal_power_cases.inc": power_text()}
    stale = []
    for name, text in files.items():
        path = args.folder / name
        if args.check:
            if not path.is_file() or path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if stale:
        sys.exit("out of date (run make_pole_cases.py %s): %s" % (args.folder, ", ".join(stale)))


if __name__ == "__main__":
    main()
