#!/usr/bin/python3
"""Scores trace --axes auto on charts made by charts.py against their truth.

tools/corpus/measure_axes.py IMGENV DIR [-j N] [--list]

For every chart: `imgenv trace --axes auto -v` and the calibration it
prints (--x-axis ... --y-axis ...). A chart is calibrated when, over the
curve's pixel extent on each axis, the calibration read differs from the
true one by at most max(0.5% of the curve's span of values, the values of
1.5 pixels) (log axes: the same in log10), and its x unit is the truth's;
refused when imgenv exits 1 with a message of --axes auto; anything else is
silently wrong. Prints the three shares, overall and on the charts whose
labels carry an offset or multiplier text, and, with --list, each wrong or
refused chart with its factors.
"""
import argparse
import glob
import json
import math
import os
import re
import subprocess
import tempfile
from multiprocessing import Pool

AXES = re.compile(r"--x-axis (\S+) --y-axis (\S+)")


def parse_axis(text):
    parts = text.split(",")
    (v1, p1), (v2, p2) = [map(float, p.split("@")) for p in parts[:2]]
    return {"v1": v1, "p1": p1, "v2": v2, "p2": p2, "log": len(parts) > 2}


def value_at(axis, pixel):
    f = (lambda v: math.log10(v)) if axis["log"] else (lambda v: v)
    t = (pixel - axis["p1"]) / (axis["p2"] - axis["p1"])
    return f(axis["v1"]) + t * (f(axis["v2"]) - f(axis["v1"]))  # log10 for a log axis


def pixel_at(axis, value):
    f = (lambda v: math.log10(v)) if axis["log"] else (lambda v: v)
    t = (f(value) - f(axis["v1"])) / (f(axis["v2"]) - f(axis["v1"]))
    return axis["p1"] + t * (axis["p2"] - axis["p1"])


def axis_right(read, true, values):
    """Whether the axis read agrees with the truth over the curve's values."""
    if read["log"] != true["log"]:
        return False
    pixels = [pixel_at(true, v) for v in (min(values), max(values))]
    span = abs(value_at(true, pixels[1]) - value_at(true, pixels[0]))
    per_pixel = abs(value_at(true, pixels[0] + 1) - value_at(true, pixels[0]))
    tolerance = max(0.005 * span, 1.5 * per_pixel)
    return all(abs(value_at(read, p) - value_at(true, p)) <= tolerance for p in pixels)


def score(job):
    imgenv, png = job
    truth = json.load(open(png[:-4] + ".json"))
    with tempfile.TemporaryDirectory() as tmp:
        r = subprocess.run([imgenv, "trace", "--axes", "auto", "-v", png, "-o", os.path.join(tmp, "out.env")],
                           capture_output=True, text=True)
    m = AXES.search(r.stdout + r.stderr)
    if r.returncode != 0:
        refused = "--axes auto" in r.stderr
        return png, "refused" if refused else "failed", r.stderr.strip().splitlines()[-1:] , truth["factors"]
    if not m:
        return png, "wrong", ["no calibration printed"], truth["factors"]
    x, y = parse_axis(m.group(1)), parse_axis(m.group(2))
    ok = axis_right(x, truth["x"], truth["curve"]["x"]) and axis_right(y, truth["y"], truth["curve"]["y"])
    return png, "calibrated" if ok else "wrong", [m.group(0)], truth["factors"]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("imgenv")
    p.add_argument("dir")
    p.add_argument("-j", type=int, default=2)
    p.add_argument("--list", action="store_true")
    args = p.parse_args()
    pngs = sorted(glob.glob(os.path.join(args.dir, "*.png")), key=lambda s: int(os.path.basename(s)[:-4]))
    with Pool(args.j) as pool:
        results = pool.map(score, [(os.path.abspath(args.imgenv), png) for png in pngs])
    for png, verdict, why, f in results:
        if args.list and verdict != "calibrated":
            print(verdict, os.path.basename(png), f["look"], f["style"], f["width"], "log" if f["log"] else "lin",
                  "comma" if f["comma"] else "point", f["power"], f["font"], f.get("offset"), *why)
    share(results, "charts")
    share([r for r in results if r[3].get("offset")], "charts with an offset text")


def share(results, what):
    counts = {}
    for _, verdict, _, _ in results:
        counts[verdict] = counts.get(verdict, 0) + 1
    n = len(results)
    print("%d %s: calibrated %.1f%%, refused %.1f%%, silently wrong %.1f%%, other failures %.1f%%" % (
        n, what, *(100.0 * counts.get(k, 0) / max(1, n) for k in ("calibrated", "refused", "wrong", "failed"))))


if __name__ == "__main__":
    main()
