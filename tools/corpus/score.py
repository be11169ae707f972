#!/usr/bin/python3
"""Scores traces of the corpus against the lines that were meant.

tools/corpus/score.py IMGENV DIR [TRACE OPTION...]: traces every picture of
DIR (made by make.py) with `IMGENV trace --linear OPTION...` and with the
Otsu-threshold, centre-of-first-run baseline in numpy, and prints per kind
the share of columns right and the coverage of both.

A column is right when its height lies within max(3 px, 1% of the picture's
height) of the meant line, after one constant offset (heights count from the
bottom of whatever region was traced); coverage is the share of the line's
columns that the trace has a value for. The trace's columns are placed by the
envelope's origin.
"""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image


def read_env(path):
    """(origin, values) of an envelope file."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"BLOW", path
    count, size = struct.unpack_from("<ii", data, 4)
    origin, step = struct.unpack_from("<dd", data, 12)
    assert step == 1.0, path
    return origin, np.frombuffer(data, "<f8", count, size)


def read_truth(path):
    t = np.loadtxt(path, ndmin=2)
    return t[:, 0].astype(int), t[:, 1]


def score(origin, values, truth, height):
    """(share right, coverage) of a trace: values[i] the height at picture
    column origin + i, 0 where nothing was traced."""
    xs, ys = truth
    i = xs - int(round(origin))
    inside = (i >= 0) & (i < len(values))
    v = np.zeros(len(xs))
    v[inside] = values[i[inside]]
    traced = v != 0.0
    if not traced.any():
        return 0.0, 0.0
    # heights up, rows down: height + row is constant on the meant line
    s = v[traced] + ys[traced]
    offset = np.median(s)
    right = np.abs(s - offset) <= max(3.0, 0.01 * height)
    return right.sum() / len(xs), traced.sum() / len(xs)


def otsu(grey):
    hist = np.bincount(grey.ravel(), minlength=256).astype(float)
    p = hist / hist.sum()
    omega = np.cumsum(p)
    mu = np.cumsum(p * np.arange(256))
    between = (mu[-1] * omega - mu) ** 2 / np.maximum(omega * (1 - omega), 1e-12)
    return int(np.argmax(between))


def baseline(picture):
    """Otsu's threshold on the grey picture, then per column the centre of
    the first run of dark pixels from the top: (origin, heights)."""
    with Image.open(picture) as img:
        if img.mode in ("RGBA", "LA", "P"):
            img = img.convert("RGBA")
            white = Image.new("RGBA", img.size, (255, 255, 255, 255))
            img = Image.alpha_composite(white, img)
        grey = np.asarray(img.convert("L"))
    h = grey.shape[0]
    dark = grey <= otsu(grey)
    any_dark = dark.any(axis=0)
    first = dark.argmax(axis=0)
    # the end of the first run: the first light pixel below it
    below = np.arange(h)[:, None] > first[None, :]
    light_after = (~dark) & below
    end = np.where(light_after.any(axis=0), light_after.argmax(axis=0), h) - 1
    centre = (first + end) / 2.0
    return 0.0, np.where(any_dark, h - centre, 0.0)


def trace(imgenv, picture, options, out):
    subprocess.run([imgenv, "trace", picture, "--linear", "-o", out] + options, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_env(out)


def score_dir(imgenv, folder, options, with_baseline=True):
    """{kind: ((right, coverage) of imgenv, (right, coverage) of the baseline)}."""
    scores = {}
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(os.listdir(folder)):
            kind, ext = os.path.splitext(name)
            if ext == ".truth":
                continue
            picture = os.path.join(folder, name)
            truth = read_truth(os.path.join(folder, kind + ".truth"))
            with Image.open(picture) as img:
                height = img.size[1]
            ours = score(*trace(imgenv, picture, options, os.path.join(tmp, "t.env")), truth, height)
            theirs = score(*baseline(picture), truth, height) if with_baseline else None
            scores[kind] = (ours, theirs)
    return scores


def main():
    imgenv, folder, options = sys.argv[1], sys.argv[2], sys.argv[3:]
    print(f"{'kind':18} {'imgenv right':>12} {'coverage':>9} {'Otsu right':>11} {'coverage':>9}")
    for kind, (ours, theirs) in score_dir(imgenv, folder, options).items():
        print(f"{kind:18} {ours[0]:12.1%} {ours[1]:9.1%} {theirs[0]:11.1%} {theirs[1]:9.1%}")


if __name__ == "__main__":
    sys.exit(main())
