#!/usr/bin/python3
"""Pictures of curves drawn from random, independent factors, each with the
truth of every curve in it.

tools/corpus/generate.py DIR (--tuning | --reporting | --seeds A-B) [-j N]

Writes DIR/SEED.png (or .jpg) and DIR/SEED.json for every seed. The truth
holds the picture's size, the factors drawn, the plot area and, for every
series, its colour and the row of its centre line (0 the top row,
fractional) at every picture column from its first to its last; markers
only: their centres joined in x order. A sheet photographed at an angle or
scanned crooked also has its corners in the picture and, for every series,
the same in the flattened sheet (sheet_columns, sheet_rows). The same seed gives the same picture.

Two ranges of seeds: TUNING to tune the curve finder on, REPORTING to report
on and never to look at while tuning.
"""
import argparse
import io
import json
import math
import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

TUNING = range(0, 600)
REPORTING = range(100000, 101200)

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LARGEST_DRAWN = 1800  # larger pictures are drawn at this size and enlarged

# Colours a chart tool cycles through.
CYCLE = [(31, 119, 180), (255, 127, 14), (44, 160, 44), (214, 39, 40), (148, 103, 189),
         (140, 86, 75), (227, 119, 194), (127, 127, 127), (188, 189, 34), (23, 190, 207)]
WORDS = ["time", "level", "gain", "attack", "decay", "dB", "ms", "Envelope", "amp", "Fig. 3",
         "output", "sample", "release", "t (s)", "value", "mean", "run 2", "A", "B", "note"]


# ---------------------------------------------------------------- factors

def factors(rng):
    """The picture's factors, each drawn on its own."""
    f = {}
    big = rng.uniform() < 0.03
    f["width"] = int(math.exp(rng.uniform(math.log(1800), math.log(16000)))) if big else \
        int(math.exp(rng.uniform(math.log(80), math.log(1600))))
    f["height"] = max(60, int(f["width"] * rng.uniform(0.4, 1.0)))
    f["background"] = rng.choice(["white", "paper", "graph", "dark", "photo"],
                                 p=[0.4, 0.15, 0.15, 0.15, 0.15])
    f["frame"] = rng.choice(["none", "box", "L", "arrows"], p=[0.25, 0.4, 0.25, 0.1])
    f["ticks"] = bool(f["frame"] != "none" and rng.uniform() < 0.7)
    f["labels"] = bool(f["frame"] != "none" and rng.uniform() < 0.7)
    f["title"] = bool(rng.uniform() < 0.3)
    f["grid"] = "none" if f["background"] == "graph" else \
        rng.choice(["none", "light", "pen", "major-minor"], p=[0.5, 0.25, 0.1, 0.15])
    f["series"] = 1 if rng.uniform() < 0.5 else int(rng.integers(2, 7))
    f["legend"] = "none" if f["series"] == 1 and rng.uniform() < 0.8 else \
        rng.choice(["none", "inside", "outside"], p=[0.3, 0.45, 0.25])
    f["same_colour"] = bool(f["series"] > 1 and rng.uniform() < 0.1)
    f["pen"] = float(min(36.0, math.exp(rng.uniform(0, math.log(36))) if rng.uniform() < 0.3
                         else rng.uniform(1, 4)))
    f["style"] = rng.choice(["solid", "dashed", "markers", "scatter"], p=[0.7, 0.13, 0.1, 0.07])
    f["glow"] = bool(rng.uniform() < 0.05)
    f["shadow"] = bool(rng.uniform() < 0.05)
    f["fill"] = bool(rng.uniform() < 0.1)
    f["text"] = bool(rng.uniform() < 0.2)
    f["noise"] = float(rng.uniform(1, 8)) if rng.uniform() < 0.3 else 0.0
    f["blur"] = float(rng.uniform(0.3, 1.5)) if rng.uniform() < 0.3 else 0.0
    f["jpeg"] = int(rng.integers(15, 96)) if rng.uniform() < 0.4 or f["background"] == "photo" else 0
    f["rotation"] = float(rng.uniform(-5, 5)) if rng.uniform() < 0.1 else 0.0
    return f


# ---------------------------------------------------------------- curves

def function(rng, n):
    """A smooth curve of n samples, 0 .. 1 (1 the top)."""
    t = np.linspace(0.0, 1.0, n)
    kind = rng.choice(["envelope", "waves", "walk", "peaks", "exp", "adsr"])
    if kind == "envelope":
        a, peak, s = rng.uniform(0.05, 0.3), rng.uniform(0.7, 1), rng.uniform(0.2, 0.6)
        y = np.where(t < a, peak * t / a, s + (peak - s) * np.exp(-(t - a) / rng.uniform(0.05, 0.3)))
    elif kind == "waves":
        y = 0.5 + sum(rng.uniform(0.05, 0.25) * np.sin(2 * np.pi * (rng.uniform(0.3, 4) * t + rng.uniform()))
                      for _ in range(3))
    elif kind == "walk":
        y = np.cumsum(rng.normal(0, 1, n))
        k = max(3, n // 15)
        y = np.convolve(np.pad(y, k, mode="edge"), np.ones(2 * k + 1) / (2 * k + 1), "same")[k:-k]
    elif kind == "peaks":
        y = sum(rng.uniform(0.3, 1) * np.exp(-((t - rng.uniform()) / rng.uniform(0.03, 0.2)) ** 2)
                for _ in range(int(rng.integers(1, 4))))
    elif kind == "exp":
        y = np.exp(-t / rng.uniform(0.1, 0.6)) if rng.uniform() < 0.5 else 1 - np.exp(-t / rng.uniform(0.1, 0.6))
    else:
        a, d, r = sorted(rng.uniform(0.05, 0.95, 3))
        s = rng.uniform(0.2, 0.7)
        y = np.interp(t, [0, a, d, r, 1], [0, 1, s, s, 0])
    y = np.asarray(y, float)
    lo, hi = y.min(), y.max()
    y = (y - lo) / (hi - lo) if hi > lo else np.full(n, 0.5)
    low, high = sorted(rng.uniform(0.0, 1.0, 2))
    if high - low < 0.3:
        low, high = 0.0, 1.0
    return low + (high - low) * y


# ---------------------------------------------------------------- drawing

class Canvas:
    """A supersampled RGB picture; coordinates in picture pixels, the centre
    of pixel (x, y) at (x, y)."""

    def __init__(self, w, h, colour, ss):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGB", (w * ss, h * ss), colour)
        self.draw = ImageDraw.Draw(self.img)

    def p(self, x, y):
        return (x * self.ss + (self.ss - 1) / 2, y * self.ss + (self.ss - 1) / 2)

    def polyline(self, xs, ys, colour, width, draw=None):
        draw = draw or self.draw
        pts = [self.p(x, y) for x, y in zip(xs, ys)]
        if len(pts) < 2:
            return
        w = max(1, int(round(width * self.ss)))
        draw.line(pts, fill=colour, width=w, joint="curve")
        if width > 1.5:
            r = width * self.ss / 2
            for q in (pts[0], pts[-1]):
                draw.ellipse([q[0] - r, q[1] - r, q[0] + r, q[1] + r], fill=colour)

    def segment(self, x0, y0, x1, y1, colour, width):
        self.draw.line([self.p(x0, y0), self.p(x1, y1)], fill=colour, width=max(1, int(round(width * self.ss))))

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.draw.rectangle([self.p(x0, y0), self.p(x1, y1)], fill=fill, outline=outline,
                            width=max(1, int(round(width * self.ss))))

    def marker(self, x, y, shape, size, colour, draw=None):
        draw = draw or self.draw
        cx, cy = self.p(x, y)
        r = size * self.ss / 2
        if shape == "o":
            draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour)
        elif shape == "s":
            draw.rectangle([cx - r, cy - r, cx + r, cy + r], fill=colour)
        elif shape == "^":
            draw.polygon([(cx, cy - r), (cx - r, cy + r * 0.8), (cx + r, cy + r * 0.8)], fill=colour)
        else:
            w = max(1, int(r / 2))
            draw.line([(cx - r, cy - r), (cx + r, cy + r)], fill=colour, width=w)
            draw.line([(cx - r, cy + r), (cx + r, cy - r)], fill=colour, width=w)

    def text(self, x, y, s, colour, size):
        if size < 5:
            return
        font = ImageFont.truetype(FONT, max(1, int(size * self.ss)))
        self.draw.text(self.p(x, y), s, fill=colour, font=font)

    def overlay(self, paint, alpha, blur=0.0):
        """paint(draw) on a mask, blended at alpha in the mask's colour."""
        mask = Image.new("L", self.img.size, 0)
        colour = paint(ImageDraw.Draw(mask))
        if blur > 0:
            mask = mask.filter(ImageFilter.GaussianBlur(blur * self.ss))
        mask = mask.point(lambda v: int(v * alpha))
        self.img.paste(Image.new("RGB", self.img.size, colour), (0, 0), mask)

    def picture(self):
        return self.img.resize((self.w, self.h), Image.BOX)


def dashes(xs, ys, on, off):
    """The pieces of a polyline that a dash pattern draws."""
    d = np.concatenate([[0], np.cumsum(np.hypot(np.diff(xs), np.diff(ys)))])
    phase = (d % (on + off)) < on
    pieces, start = [], None
    for i, v in enumerate(phase):
        if v and start is None:
            start = i
        elif not v and start is not None:
            pieces.append((start, i))
            start = None
    if start is not None:
        pieces.append((start, len(xs) - 1))
    return [(xs[a:b + 1], ys[a:b + 1]) for a, b in pieces if b > a]


def contrast_colour(rng, paper):
    """A pen colour that stands out from the paper."""
    dark = sum(paper) < 3 * 110
    while True:
        c = tuple(int(v) for v in rng.integers(0, 256, 3))
        if np.linalg.norm(np.subtract(c, paper)) > 110 and (sum(c) > 300 if dark else True):
            return c


def distinct_colours(rng, n, paper, first=None):
    dark = sum(paper) < 3 * 110
    if rng.uniform() < 0.6 and not dark:
        start = int(rng.integers(0, len(CYCLE)))
        cols = [CYCLE[(start + i) % len(CYCLE)] for i in range(n)]
    else:
        cols = []
        tries = 0
        while len(cols) < n:
            c = contrast_colour(rng, paper)
            tries += 1
            if all(np.linalg.norm(np.subtract(c, o)) > 90 for o in cols) or tries > 200:
                cols.append(c)
    if first is not None:
        cols[0] = first
    return cols


def tint(colour, paper, share):
    return tuple(int(round(p + (c - p) * share)) for c, p in zip(colour, paper))


# ---------------------------------------------------------------- the picture

def compose(rng, f, w, h):
    """Draws the picture at w x h; returns (PIL image, plot area, series)."""
    ss = 4 if max(w, h) <= 700 else (3 if max(w, h) <= 1200 else 2)
    bg = f["background"]
    if bg == "white":
        paper = (255, 255, 255)
    elif bg in ("paper", "photo"):
        paper = tuple(int(v) for v in rng.integers(225, 250, 3))
    elif bg == "graph":
        paper = (255, 255, 255) if rng.uniform() < 0.6 else tuple(int(v) for v in rng.integers(235, 256, 3))
    else:
        paper = tuple(int(v) for v in rng.integers(10, 60, 3))
    dark = bg == "dark"
    ink = (int(rng.integers(170, 230)),) * 3 if dark else tuple(int(v) for v in rng.integers(0, 70, 3))
    c = Canvas(w, h, paper, ss)
    unit = min(w, h)
    font = max(6.0, unit * rng.uniform(0.025, 0.05))

    # Graph paper: a tinted grid over the whole sheet.
    if bg == "graph":
        hue = tuple(int(v) for v in rng.integers(0, 256, 3))
        minor = tint(hue, paper, rng.uniform(0.15, 0.4))
        major = tint(hue, paper, rng.uniform(0.4, 0.8))
        step = max(4.0, unit / rng.uniform(15, 60))
        for i, v in enumerate(np.arange(rng.uniform(0, step), max(w, h), step)):
            col, wid = (major, 1.5) if i % 5 == 0 else (minor, 1.0)
            if v < w:
                c.segment(v, 0, v, h - 1, col, wid)
            if v < h:
                c.segment(0, v, w - 1, v, col, wid)

    # The plot area, with room for labels and a legend outside.
    has_axes = f["frame"] != "none"
    left = unit * rng.uniform(0.1, 0.18) if f["labels"] else (unit * rng.uniform(0.03, 0.1) if has_axes else w * rng.uniform(0, 0.05))
    bottom_m = unit * rng.uniform(0.1, 0.16) if f["labels"] else (unit * rng.uniform(0.03, 0.1) if has_axes else h * rng.uniform(0, 0.05))
    top_m = unit * rng.uniform(0.08, 0.12) if f["title"] else h * rng.uniform(0.02, 0.06)
    right_m = w * rng.uniform(0.02, 0.05)
    if f["legend"] == "outside":
        right_m = w * rng.uniform(0.2, 0.3)
    L, R, T, B = left, w - 1 - right_m, top_m, h - 1 - bottom_m
    if R - L < 20 or B - T < 20:
        L, R, T, B = 0.05 * w, 0.95 * w, 0.05 * h, 0.95 * h

    colours = distinct_colours(rng, f["series"], paper)
    if f["same_colour"]:
        colours = [colours[0]] * f["series"]
    if f["series"] == 1 and rng.uniform() < 0.5:
        colours = [contrast_colour(rng, paper)]

    # Grid.
    frame_w = rng.uniform(0.8, 2.0) * max(1, unit / 500)
    if f["grid"] != "none":
        if f["grid"] == "pen":
            gcol = colours[0] if rng.uniform() < 0.5 else ink
            gw = rng.uniform(0.8, 1.5)
        elif dark:
            gcol, gw = tint(ink, paper, rng.uniform(0.2, 0.45)), 1.0
        else:
            gcol, gw = tint(ink, paper, rng.uniform(0.12, 0.4)), rng.uniform(0.8, 1.5)
        nx, ny = int(rng.integers(4, 12)), int(rng.integers(3, 9))
        sub = int(rng.integers(2, 6)) if f["grid"] == "major-minor" else 1
        for i in range(1, nx * sub):
            x = L + (R - L) * i / (nx * sub)
            col = gcol if i % sub == 0 else tint(gcol, paper, 0.5)
            c.segment(x, T, x, B, col, gw)
        for i in range(1, ny * sub):
            y = T + (B - T) * i / (ny * sub)
            col = gcol if i % sub == 0 else tint(gcol, paper, 0.5)
            c.segment(L, y, R, y, col, gw)

    # The series.
    inset = rng.uniform(0, 0.05)
    series = []
    pen = min(f["pen"], max(1.0, (B - T) / 12))
    shapes = ["o", "s", "^", "x"]
    styles = []
    for k in range(f["series"]):
        style = f["style"] if k == 0 or not f["same_colour"] else ["solid", "dashed", "markers", "scatter"][k % 4]
        styles.append(style)
        x0 = L + (R - L) * (inset + rng.uniform(0, 0.1) if rng.uniform() < 0.3 else inset)
        x1 = R - (R - L) * (inset + rng.uniform(0, 0.1) if rng.uniform() < 0.3 else inset)
        n = max(4, int(math.ceil(x1 - x0)) * 2)
        xs = np.linspace(x0, x1, n)
        top, bot = T + pen + (B - T) * 0.03, B - pen - (B - T) * 0.03
        ys = bot - function(rng, n) * (bot - top)
        colour = colours[k]
        msize = min(max(3.0, pen * rng.uniform(2, 4)), max(3.0, (B - T) / 15))
        shape = shapes[int(rng.integers(0, 4))]
        if f["fill"] and k == 0:
            share = rng.uniform(0.15, 0.5)
            fc = tint(colour, paper, share)
            poly = [c.p(x, y) for x, y in zip(xs, ys)] + [c.p(xs[-1], B), c.p(xs[0], B)]
            c.draw.polygon(poly, fill=fc)
        if f["shadow"]:
            off = max(1.5, pen)
            c.overlay(lambda d: (c.polyline(xs + off, ys + off, 255, pen, d), (60, 60, 60))[1], 0.5, pen / 2)
        if f["glow"]:
            c.overlay(lambda d: (c.polyline(xs, ys, 255, pen * 3, d), colour)[1], 0.35, pen)
        if style == "solid":
            c.polyline(xs, ys, colour, pen)
        elif style == "dashed":
            on = max(3.0, pen * rng.uniform(2, 6))
            pieces = dashes(xs, ys, on, on * rng.uniform(0.4, 1.0))
            for px, py in pieces:
                c.polyline(px, py, colour, pen)
            # the curve as drawn: from the first dash to the end of the last
            keep = (xs >= pieces[0][0][0]) & (xs <= pieces[-1][0][-1])
            xs, ys = xs[keep], ys[keep]
        else:
            if style == "markers":
                c.polyline(xs, ys, colour, max(1.0, pen * 0.6))
            count = int(rng.integers(6, max(7, min(40, int((x1 - x0) / (msize * 1.5))))))
            idx = np.linspace(0, n - 1, count).round().astype(int)
            for i in idx:
                c.marker(xs[i], ys[i], shape, msize, colour)
            if style == "scatter":
                xs, ys = xs[idx], ys[idx]
        series.append({"colour": "#%02x%02x%02x" % colour, "style": style, "width": round(pen, 2),
                       "xs": xs, "ys": ys})

    # Frame and axes over the grid.
    if f["frame"] == "box":
        c.rect(L, T, R, B, outline=ink, width=frame_w)
    elif f["frame"] in ("L", "arrows"):
        c.segment(L, T, L, B, ink, frame_w)
        c.segment(L, B, R, B, ink, frame_w)
        if f["frame"] == "arrows":
            a = max(3.0, unit * 0.02)
            c.draw.polygon([c.p(R + a, B), c.p(R - a, B - a * 0.6), c.p(R - a, B + a * 0.6)], fill=ink)
            c.draw.polygon([c.p(L, T - a), c.p(L - a * 0.6, T + a), c.p(L + a * 0.6, T + a)], fill=ink)
    if f["ticks"]:
        tl = unit * 0.015
        sign = 1 if rng.uniform() < 0.5 else -1
        for i in range(int(rng.integers(3, 9)) + 1):
            x = L + (R - L) * i / 8
            c.segment(x, B, x, B + sign * tl, ink, frame_w)
            y = B - (B - T) * i / 8
            c.segment(L, y, L - sign * tl, y, ink, frame_w)
    if f["labels"]:
        for i in range(5):
            x = L + (R - L) * i / 4
            c.text(x - font * 0.6, B + unit * 0.025, f"{i * 0.5:.1f}", ink, font * 0.8)
            y = B - (B - T) * i / 4
            c.text(max(0, L - font * 2.8), y - font * 0.5, str(i * 25), ink, font * 0.8)
        c.text((L + R) / 2 - font, min(h - font * 1.3, B + unit * 0.06), rng.choice(WORDS), ink, font)
    if f["title"]:
        c.text((L + R) / 2 - font * 2, max(0, T - font * 1.6), rng.choice(WORDS), ink, font * 1.1)
    if f["text"]:
        for _ in range(int(rng.integers(1, 4))):
            c.text(rng.uniform(L, R - font * 3), rng.uniform(T, B - font), rng.choice(WORDS), ink, font * 0.8)

    # Legend.
    if f["legend"] != "none":
        sw = max(8.0, font * 2)
        lh = font * 1.4
        if f["legend"] == "inside":
            lx = L + (R - L) * (0.05 if rng.uniform() < 0.5 else 0.62)
            ly = T + (B - T) * (0.05 if rng.uniform() < 0.5 else 0.6)
        else:
            lx, ly = R + w * 0.03, T + (B - T) * rng.uniform(0, 0.3)
        if rng.uniform() < 0.6:
            c.rect(lx - font * 0.4, ly - font * 0.4, lx + sw + font * 5, ly + lh * len(series),
                   fill=paper, outline=tint(ink, paper, 0.3), width=1)
        for k, s in enumerate(series):
            yy = ly + lh * k + lh * 0.35
            col = tuple(int(s["colour"][i:i + 2], 16) for i in (1, 3, 5))
            if s["style"] == "scatter":
                c.marker(lx + sw / 2, yy, "o", max(3.0, pen * 2), col)
            else:
                c.polyline([lx, lx + sw], [yy, yy], col, pen)
            c.text(lx + sw + font * 0.5, yy - font * 0.55, f"series {k + 1}", ink, font * 0.8)
    return c.picture(), paper, (L, T, R, B), series


def warp_matrix(rng, f, w, h):
    """The homography from the drawn picture into the final one (none: 
    identity), and the colour around the sheet."""
    if f["background"] == "photo":
        d = 0.08
        quad = [(rng.uniform(0, d) * w, rng.uniform(0, d) * h), (w - rng.uniform(0, d) * w, rng.uniform(0, d) * h),
                (w - rng.uniform(0, d) * w, h - rng.uniform(0, d) * h), (rng.uniform(0, d) * w, h - rng.uniform(0, d) * h)]
        return homography([(0, 0), (w, 0), (w, h), (0, h)], quad), tuple(int(v) for v in rng.integers(40, 110, 3))
    if f["rotation"]:
        a = math.radians(f["rotation"])
        cx, cy = w / 2, h / 2
        m = np.array([[math.cos(a), -math.sin(a), 0], [math.sin(a), math.cos(a), 0], [0, 0, 1]])
        t = np.array([[1, 0, cx], [0, 1, cy], [0, 0, 1]]) @ m @ np.array([[1, 0, -cx], [0, 1, -cy], [0, 0, 1]])
        bed = (30, 30, 30) if rng.uniform() < 0.5 else (255, 255, 255)
        return t, bed
    return None, None


def homography(src, dst):
    a = []
    for (x, y), (u, v) in zip(src, dst):
        a.append([x, y, 1, 0, 0, 0, -u * x, -u * y, -u])
        a.append([0, 0, 0, x, y, 1, -v * x, -v * y, -v])
    _, _, vt = np.linalg.svd(np.array(a, float))
    return vt[-1].reshape(3, 3) / vt[-1, -1]


def apply(m, xs, ys):
    p = m @ np.vstack([xs, ys, np.ones(len(xs))])
    return p[0] / p[2], p[1] / p[2]


def warp(img, m, around):
    """img through the homography m (pixel centres at whole numbers)."""
    # PIL maps output to input with corner-based coordinates: shift by half a pixel.
    s = np.array([[1, 0, 0.5], [0, 1, 0.5], [0, 0, 1]])
    inv = np.linalg.inv(s @ m @ np.linalg.inv(s))
    inv = inv / inv[2, 2]
    big = img.resize((img.width * 2, img.height * 2), Image.BICUBIC)
    k = np.array([[2, 0, 0], [0, 2, 0], [0, 0, 1]])
    inv2 = k @ inv
    out = big.transform((img.width, img.height), Image.PERSPECTIVE, tuple(inv2.ravel()[:8] / inv2[2, 2]),
                        Image.BILINEAR, fillcolor=around)
    return out


def finish(rng, f, img):
    """Light, noise, blur and JPEG."""
    rgb = np.asarray(img, dtype=np.float64)
    h, w, _ = rgb.shape
    if f["background"] in ("photo", "paper"):
        yy, xx = np.mgrid[0:h, 0:w] / max(w, h)
        cx, cy = rng.uniform(0, 1), rng.uniform(0, 1)
        depth = rng.uniform(0.1, 0.4) if f["background"] == "photo" else rng.uniform(0, 0.15)
        rgb = rgb * (1 - depth * ((xx - cx) ** 2 + (yy - cy) ** 2))[:, :, None]
    if f["noise"]:
        rgb = rgb + rng.normal(0, f["noise"], rgb.shape)
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8))
    if f["blur"]:
        img = img.filter(ImageFilter.GaussianBlur(f["blur"]))
    return img


def sheet_of(m, w, h, k):
    """The drawn sheet in the final picture: its corners (top-left,
    top-right, bottom-right, bottom-left; the outer edges of its pixels, pixel
    centres at whole numbers) and the size of the sheet flattened: the longer
    of its opposite edges."""
    xs, ys = apply(m, np.array([-0.5, w - 0.5, w - 0.5, -0.5]), np.array([-0.5, -0.5, h - 0.5, h - 0.5]))
    xs, ys = (xs + 0.5) * k[0] - 0.5, (ys + 0.5) * k[1] - 0.5
    c = list(zip(xs, ys))
    d = lambda a, b: math.hypot(a[0] - b[0], a[1] - b[1])
    return {"corners": [round(float(v), 2) for p in c for v in p],
            "width": max(1, int(round(max(d(c[0], c[1]), d(c[3], c[2]))))),
            "height": max(1, int(round(max(d(c[0], c[3]), d(c[1], c[2])))))}


def columns(xs, ys, w):
    """The curve's row at every picture column from its first to its last."""
    order = np.argsort(xs, kind="stable")
    xs, ys = np.asarray(xs)[order], np.asarray(ys)[order]
    cols = np.arange(int(math.ceil(xs[0])), int(math.floor(xs[-1])) + 1)
    cols = cols[(cols >= 0) & (cols < w)]
    return cols, np.interp(cols, xs, ys)


def make(seed):
    """(PIL image, extension, truth) of one seed."""
    rng = np.random.default_rng(seed)
    f = factors(rng)
    W, H = f["width"], f["height"]
    scale = min(1.0, LARGEST_DRAWN / max(W, H))
    w, h = max(8, int(round(W * scale))), max(8, int(round(H * scale)))
    img, paper, plot, series = compose(rng, f, w, h)
    m, around = warp_matrix(rng, f, w, h)
    if m is not None:
        img = warp(img, m, around)
    img = finish(rng, f, img)
    k = W / w, H / h
    if (W, H) != (w, h):
        img = img.resize((W, H), Image.BICUBIC)
    truth = {"seed": seed, "width": W, "height": H, "factors": f,
             "plot": [plot[0] * k[0], plot[1] * k[1], plot[2] * k[0], plot[3] * k[1]], "series": []}
    if m is not None:
        truth["sheet"] = sheet_of(m, w, h, k)
    for s in series:
        xs, ys = s["xs"], s["ys"]
        entry = {"colour": s["colour"], "style": s["style"], "width": s["width"] * k[1]}
        if m is not None:
            # the same curve in the flattened sheet: its place on the drawn sheet
            u = (np.asarray(xs) + 0.5) / w * truth["sheet"]["width"] - 0.5
            v = (np.asarray(ys) + 0.5) / h * truth["sheet"]["height"] - 0.5
            cols, rows = columns(u, v, truth["sheet"]["width"])
            entry["sheet_columns"], entry["sheet_rows"] = cols.tolist(), [round(r, 2) for r in rows]
            xs, ys = apply(m, xs, ys)
        # pixel centres scale about the half pixel
        xs, ys = (xs + 0.5) * k[0] - 0.5, (ys + 0.5) * k[1] - 0.5
        cols, rows = columns(xs, ys, W)
        entry["columns"], entry["rows"] = cols.tolist(), [round(v, 2) for v in rows]
        truth["series"].append(entry)
    ext = "jpg" if f["jpeg"] else "png"
    return img, ext, truth


def write(args):
    seed, out = args
    img, ext, truth = make(seed)
    path = os.path.join(out, f"{seed}.{ext}")
    if ext == "jpg":
        img.save(path, quality=truth["factors"]["jpeg"])
    else:
        img.save(path, compress_level=1)
    with open(os.path.join(out, f"{seed}.json"), "w") as fh:
        json.dump(truth, fh)
    return path


def seeds_of(text):
    a, b = text.split("-")
    return range(int(a), int(b) + 1)


def generate(out, seeds, jobs=4):
    """Writes the pictures of the seeds; returns their paths."""
    os.makedirs(out, exist_ok=True)
    with Pool(jobs) as pool:
        return pool.map(write, [(s, out) for s in seeds], chunksize=4)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("dir")
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--tuning", action="store_true")
    g.add_argument("--reporting", action="store_true")
    g.add_argument("--seeds", help="A-B")
    p.add_argument("-j", "--jobs", type=int, default=4)
    a = p.parse_args()
    seeds = TUNING if a.tuning else REPORTING if a.reporting else seeds_of(a.seeds)
    generate(a.dir, seeds, a.jobs)


if __name__ == "__main__":
    sys.exit(main())
