#!/usr/bin/python3
"""Scores imgenv's traces of generated pictures (generate.py) against their
truth.

tools/corpus/measure.py IMGENV DIR [-j N] [--list] [--auto-options "..."]
                        [--frame picture|sheet] [--only sheets]

Two measures:
- single-curve pictures: the share of the truth's columns that
  `trace --auto` gets right, within max(2 px, 1% of the picture's height)
  after one vertical offset; a picture passes with 95% of its columns right;
- charts of 2 to 6 series: the line score of `trace --curve all`: per point
  the error min(1, |v - u| / (|v| + range / 100)), heights v (truth) and u
  (trace) counted up from the plot area's bottom edge, range that of the
  truth's heights; recall over the truth's points and precision over the
  trace's, each weighted by its x spacing, joined as F1; series and traces
  paired one to one for the largest sum, the sum divided by the larger of
  the counts of traces and series; 0 .. 100.
With --frame sheet, a sheet photographed at an angle or scanned crooked is
scored in the flattened sheet's columns (the truth's sheet_columns), as
`--sheet auto` traces it, or in the picture's own where they fit it better
(a sheet whose edges the sheet stage does not find is traced as it is);
--only sheets scores those pictures alone.
And the honest results: a picture whose `trace --auto` is under 50% right
(against the series it comes nearest) that exits 0 without a word on
standard error is counted as silent; and their cost: single-curve pictures
95% right that get a warning (or exit 1) all the same.
"""
import argparse
import glob
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
from multiprocessing import Pool

import numpy as np
from scipy.optimize import linear_sum_assignment

PASS = 0.95


def read_env(path):
    """(origin, values) of an envelope file."""
    with open(path, "rb") as f:
        data = f.read()
    count, size = struct.unpack_from("<ii", data, 4)
    origin, _ = struct.unpack_from("<dd", data, 12)
    return origin, np.frombuffer(data, "<f8", count, size)


def column_share(origin, values, cols, rows, height):
    """The share of the truth's columns (cols, rows) that the trace
    (values[i] the height at column origin + i) gets right, after one
    vertical offset."""
    cols, rows = np.asarray(cols, int), np.asarray(rows, float)
    if len(cols) == 0:
        return 0.0
    i = cols - int(round(origin))
    inside = (i >= 0) & (i < len(values))
    if not inside.any():
        return 0.0
    s = values[i[inside]] + rows[inside]  # heights up, rows down: constant when right
    tol = max(2.0, 0.01 * height)
    # the offset that puts the most columns within the tolerance
    cand = np.sort(s)
    j = np.searchsorted(cand, cand + 2 * tol, side="right") - np.arange(len(cand))
    k = int(np.argmax(j))
    best = (cand[k] + cand[k + j[k] - 1]) / 2  # the middle of the most that fit
    return float((np.abs(s - best) <= tol + 1e-9).sum()) / len(cols)


def one_side(xa, va, xb, vb, rng):
    """The weighted mean of 1 - error over the points (xa, va), against the
    line through (xb, vb); error 1 outside its x range."""
    if len(xa) == 0:
        return 0.0
    if len(xa) > 1:
        w = np.gradient(xa.astype(float))
        w = np.abs(w)
    else:
        w = np.ones(1)
    u = np.interp(xa, xb, vb)
    err = np.minimum(1.0, np.abs(va - u) / (np.abs(va) + rng / 100.0))
    err[(xa < xb[0]) | (xa > xb[-1])] = 1.0
    return float(((1 - err) * w).sum() / w.sum())


def f1(truth, trace, rng):
    xt, vt = truth
    xp, vp = trace
    if len(xp) == 0 or len(xt) == 0:
        return 0.0
    r, p = one_side(xt, vt, xp, vp, rng), one_side(xp, vp, xt, vt, rng)
    return 0.0 if r + p == 0 else 2 * r * p / (r + p)


def line_score(truths, traces):
    """0 .. 100: truths and traces as lists of (xs, heights), xs ascending."""
    if not truths:
        return 0.0
    if not traces:
        return 0.0
    vals = np.concatenate([v for _, v in truths])
    rng = max(1e-9, float(vals.max() - vals.min()))
    m = np.array([[f1(t, p, rng) for p in traces] for t in truths])
    ri, ci = linear_sum_assignment(-m)
    return 100.0 * m[ri, ci].sum() / max(len(truths), len(traces))


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def region_bottom(stderr_or_stdout, default):
    m = re.search(r"region (\d+),(\d+),(\d+),(\d+)", stderr_or_stdout)
    return int(m.group(2)) + int(m.group(4)) if m else default


def measure_one(args):
    imgenv, picture, auto_options, frame = args
    truth = json.load(open(os.path.splitext(picture)[0] + ".json"))
    # (height, series) in each frame the trace may be in: a sheet the sheet
    # stage finds no edges of is traced in the picture's own columns
    frames = [(truth["height"], truth["series"])]
    if frame == "sheet" and "sheet" in truth:
        frames.insert(0, (truth["sheet"]["height"],
                          [dict(s, columns=s["sheet_columns"], rows=s["sheet_rows"]) for s in truth["series"]]))
    series = frames[0][1]
    out = {"seed": truth["seed"], "series": len(series), "factors": truth["factors"]}
    with tempfile.TemporaryDirectory() as tmp:
        env = os.path.join(tmp, "t.env")
        code, so, se = run([imgenv, "trace", picture, "--linear", "-o", env] + auto_options)
        shares = []
        if os.path.exists(env):
            origin, values = read_env(env)
            shares = [max(column_share(origin, values, f[k]["columns"], f[k]["rows"], h) for h, f in frames)
                      for k in range(len(series))]
        out["right"] = max(shares) if shares else 0.0
        out["right1"] = shares[0] if shares else 0.0
        out["exit"] = code
        out["said"] = se.strip()
        out["silent"] = code == 0 and out["right"] < 0.5 and not se.strip()
        if len(series) > 1:
            out["line"] = chart_score(imgenv, picture, truth, tmp)
    return out


def chart_score(imgenv, picture, truth, tmp):
    folder = os.path.join(tmp, "all")
    code, so, se = run([imgenv, "trace", picture, "--linear", "--curve", "all", "--outdir", folder, "-v"])
    bottom = truth["plot"][3]
    truths = [(np.asarray(s["columns"], float), bottom - np.asarray(s["rows"], float)) for s in truth["series"]]
    traces = []
    stem = os.path.splitext(os.path.basename(picture))[0]
    used = {}
    for line in (so + se).splitlines():
        m = re.search(r"curve (\d+).*region (\d+),(\d+),(\d+),(\d+)", line)
        if m:
            used[int(m.group(1))] = int(m.group(3)) + int(m.group(5))
    for path in sorted(glob.glob(os.path.join(folder, stem + "-*.env")),
                       key=lambda p: int(re.search(r"-(\d+)\.env$", p).group(1))):
        k = int(re.search(r"-(\d+)\.env$", path).group(1))
        origin, values = read_env(path)
        xs = origin + np.arange(len(values))
        region_b = used.get(k, region_bottom(so + se, truth["height"]))
        rows = region_b - values
        traces.append((xs, bottom - rows))
    if not traces and code == 2:  # no --curve: the one curve of --auto
        env = os.path.join(tmp, "auto.env")
        _, so, se = run([imgenv, "trace", picture, "--linear", "--auto", "-v", "-o", env])
        if os.path.exists(env):
            origin, values = read_env(env)
            rows = region_bottom(so + se, truth["height"]) - values
            traces.append((origin + np.arange(len(values)), bottom - rows))
    return line_score(truths, traces)


def is_sheet(picture):
    with open(os.path.splitext(picture)[0] + ".json") as fh:
        return "sheet" in json.load(fh)


def measure(imgenv, folder, jobs=6, auto_options=("--auto",), frame="picture", only=None):
    pictures = sorted((p for p in glob.glob(os.path.join(folder, "*")) if not p.endswith(".json")),
                      key=lambda p: int(os.path.splitext(os.path.basename(p))[0]))
    if only == "sheets":
        pictures = [p for p in pictures if is_sheet(p)]
    with Pool(jobs) as pool:
        return pool.map(measure_one, [(imgenv, p, list(auto_options), frame) for p in pictures], chunksize=2)


def summary(results):
    single = [r for r in results if r["series"] == 1]
    charts = [r for r in results if r["series"] > 1]
    passed = sum(r["right"] >= PASS for r in single)
    lines = [r["line"] for r in charts]
    silent = [r for r in results if r["silent"]]
    good = [r for r in single if r["right"] >= PASS]
    return {
        "pictures": len(results),
        "single": len(single),
        "single_passed": passed,
        "single_share": passed / len(single) if single else 0.0,
        "single_mean_right": float(np.mean([r["right"] for r in single])) if single else 0.0,
        "charts": len(charts),
        "line_score": float(np.mean(lines)) if lines else 0.0,
        "silent": len(silent),
        "silent_seeds": [r["seed"] for r in silent],
        "good_warned": sum(r["exit"] != 0 or bool(r["said"]) for r in good),
    }


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("imgenv")
    p.add_argument("dir")
    p.add_argument("-j", "--jobs", type=int, default=6)
    p.add_argument("--list", action="store_true", help="a line per picture")
    p.add_argument("--auto-options", default="--auto")
    p.add_argument("--json", help="write the per-picture results here")
    p.add_argument("--frame", choices=["picture", "sheet"], default="picture")
    p.add_argument("--only", choices=["sheets"])
    a = p.parse_args()
    results = measure(a.imgenv, a.dir, a.jobs, a.auto_options.split(), a.frame, a.only)
    if a.list:
        for r in results:
            f = r["factors"]
            print(f"{r['seed']:7d} n={r['series']} right={r['right']:6.1%} "
                  f"line={r.get('line', float('nan')):6.1f} exit={r['exit']} "
                  f"{f['width']}x{f['height']} {f['background']} {f['frame']} {f['grid']} {f['style']} "
                  f"legend={f['legend']} pen={f['pen']:.1f} fill={f['fill']} jpeg={f['jpeg']} "
                  f"rot={f['rotation']:.1f}{' SILENT' if r['silent'] else ''}")
    if a.json:
        with open(a.json, "w") as fh:
            json.dump(results, fh)
    s = summary(results)
    print(f"single-curve pictures: {s['single_passed']} of {s['single']} "
          f"({s['single_share']:.1%}) with {PASS:.0%} of their columns right "
          f"(mean {s['single_mean_right']:.1%})")
    print(f"charts of 2-6 series: {s['charts']}, mean line score {s['line_score']:.2f}")
    print(f"under 50% right, exit 0, no warning: {s['silent']}")
    print(f"single-curve pictures {PASS:.0%} right with a warning or exit 1: {s['good_warned']} of {s['single_passed']}")


if __name__ == "__main__":
    sys.exit(main())
