#!/usr/bin/python3
"""Realistic pictures of curves, each with the centre line that was meant.

tools/corpus/make.py DIR [--scale S] [--seed N] [--kinds K,K,...]

Writes DIR/KIND.EXT (a picture) and DIR/KIND.truth (one line "x y" per picture
column that the curve crosses: y the row of the line's centre, 0 the top row,
fractional) for every kind below. --scale 1 gives pictures of some 800 x 500
pixels (the photographed sheet 3200 x 2400); the tests use smaller ones. The
same seed gives the same pictures.
"""
import argparse
import io
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling of drawn strokes: anti-aliased edges


def curve(rng, n):
    """A smooth curve of n columns, 0 .. 1 (1 the top): an envelope-like rise
    and fall with some wobble."""
    t = np.linspace(0.0, 1.0, n)
    attack = rng.uniform(0.05, 0.3)
    peak = rng.uniform(0.7, 0.95)
    sustain = rng.uniform(0.3, 0.6)
    y = np.where(t < attack, peak * t / attack,
                 sustain + (peak - sustain) * np.exp(-(t - attack) / rng.uniform(0.05, 0.2)))
    y = y * np.clip((1.0 - t) / rng.uniform(0.1, 0.3), 0, 1) ** 0.7
    for _ in range(3):
        y = y + rng.uniform(0.01, 0.05) * np.sin(2 * np.pi * (rng.uniform(1, 6) * t + rng.uniform()))
    return 0.05 + 0.9 * np.clip(y, 0.0, 1.0)


def font_path():
    from matplotlib import font_manager
    return font_manager.findfont("DejaVu Sans")


class Canvas:
    """A supersampled RGB drawing; strokes in picture pixel coordinates."""

    def __init__(self, w, h, paper):
        self.w, self.h = w, h
        self.img = Image.new("RGB", (w * SS, h * SS), paper)
        self.draw = ImageDraw.Draw(self.img)

    def line(self, xs, ys, colour, width):
        pts = [(x * SS + (SS - 1) / 2, y * SS + (SS - 1) / 2) for x, y in zip(xs, ys)]
        r = width * SS / 2
        if width <= 6:
            self.draw.line(pts, fill=colour, width=max(1, int(round(width * SS))), joint="curve")
            stamps = (pts[0], pts[-1])
        else:  # a wide stroke: a round brush along the path, no seams
            stamps = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                n = max(1, int(np.hypot(x1 - x0, y1 - y0) / 2))
                stamps += [(x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n) for k in range(n)]
            stamps.append(pts[-1])
        for p in stamps:
            self.draw.ellipse([p[0] - r, p[1] - r, p[0] + r, p[1] + r], fill=colour)

    def text(self, x, y, s, colour, size):
        font = ImageFont.truetype(font_path(), size * SS)
        self.draw.text((x * SS, y * SS), s, fill=colour, font=font)

    def picture(self):
        return np.asarray(self.img.resize((self.w, self.h), Image.BOX), dtype=np.float64)


def plot_curve(rng, c, x0, x1, top, bottom, colour, width, lifts=0):
    """Draws a curve across columns x0 .. x1 - 1 between rows top and bottom;
    returns the truth (columns, rows)."""
    xs = np.arange(x0, x1)
    ys = bottom - curve(rng, len(xs)) * (bottom - top)
    keep = np.ones(len(xs), bool)
    for _ in range(lifts):
        a = rng.integers(len(xs) // 10, len(xs) * 9 // 10)
        keep[a:a + rng.integers(6, 18)] = False
    start = None
    for i in range(len(xs) + 1):
        if i < len(xs) and keep[i]:
            start = i if start is None else start
        elif start is not None:
            if i - start > 1:
                c.line(xs[start:i], ys[start:i], colour, width)
            start = None
    return xs, ys


def paper_texture(rng, rgb, noise, light=None, blur=0.0):
    h, w, _ = rgb.shape
    if light is not None:
        rgb = rgb * light[:, :, None]
    rgb = rgb + rng.normal(0.0, noise, rgb.shape)
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8))
    if blur > 0:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    return img


def jpeg(img, quality=70):
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=quality)
    return Image.open(io.BytesIO(buf.getvalue())).convert("RGB")


def uneven(rng, w, h, depth):
    yy, xx = np.mgrid[0:h, 0:w] / max(w, h)
    cx, cy = rng.uniform(0, 1), rng.uniform(0, 1)
    return 1.0 - depth * ((xx - cx) ** 2 + (yy - cy) ** 2)


def clean_pen(rng, w, h, colour, width, lifts=0):
    c = Canvas(w, h, (255, 255, 255))
    xs, ys = plot_curve(rng, c, int(w * 0.03), int(w * 0.97), h * 0.05, h * 0.95, colour, width, lifts)
    return Image.fromarray(c.picture().astype(np.uint8)), xs, ys


def scan(rng, w, h, shadow, ruled=False):
    paper = (238, 234, 222)
    c = Canvas(w, h, paper)
    if ruled:
        for y in np.arange(h * 0.12, h, h / 18):
            c.line([0, w - 1], [y, y], (150, 180, 225), 1.2)
        c.line([w * 0.1, w * 0.1], [0, h - 1], (225, 120, 120), 1.2)
    xs, ys = plot_curve(rng, c, int(w * 0.15), int(w * 0.95), h * 0.15, h * 0.9,
                        (25, 30, 60) if ruled else (40, 40, 40), rng.uniform(2.5, 4))
    rgb = c.picture()
    light = uneven(rng, w, h, 0.25)
    if shadow:  # the lid's shadow along the top, soft towards the sheet
        yy = np.arange(h)[:, None] / h
        light = light * (1.0 - 0.65 * np.clip(1.0 - (yy - 0.02) / 0.1, 0, 1) ** 1.5)
    return jpeg(paper_texture(rng, rgb, 5.0, light, 0.8)), xs, ys


def graph_paper(rng, w, h, minor, major):
    c = Canvas(w, h, (255, 255, 255))
    step = max(6, int(min(w, h) / 40))
    for i, v in enumerate(np.arange(0, max(w, h), step)):
        col = major if i % 5 == 0 else minor
        wid = 1.5 if i % 5 == 0 else 1.0
        if v < w:
            c.line([v, v], [0, h - 1], col, wid)
        if v < h:
            c.line([0, w - 1], [v, v], col, wid)
    xs, ys = plot_curve(rng, c, int(w * 0.05), int(w * 0.95), h * 0.1, h * 0.9, (20, 20, 20), 3)
    return Image.fromarray(c.picture().astype(np.uint8)), xs, ys


def hand_frame(rng, w, h):
    c = Canvas(w, h, (255, 255, 255))
    l, r, t, b = w * 0.12, w * 0.95, h * 0.08, h * 0.85

    def wobbly(x0, y0, x1, y1):
        n = 40
        s = np.linspace(0, 1, n)
        d = rng.normal(0, 0.6, n).cumsum() * 0.3
        xs, ys = x0 + (x1 - x0) * s, y0 + (y1 - y0) * s
        if x0 == x1:
            xs = xs + d
        else:
            ys = ys + d
        c.line(xs, ys, (10, 10, 10), 2.5)

    wobbly(l, t, r, t), wobbly(r, t, r, b), wobbly(r, b, l, b), wobbly(l, b, l, t)
    size = max(8, int(h / 30))
    for i in range(6):
        x = l + (r - l) * i / 5
        c.line([x, x], [b, b + h * 0.02], (10, 10, 10), 2)
        c.text(x - size * 0.4, b + h * 0.03, str(i), (10, 10, 10), size)
        y = b - (b - t) * i / 5
        c.line([l - w * 0.015, l], [y, y], (10, 10, 10), 2)
        c.text(l - w * 0.06, y - size * 0.6, str(i * 20), (10, 10, 10), size)
    c.text(w * 0.4, h * 0.93, "time", (10, 10, 10), size)
    xs, ys = plot_curve(rng, c, int(l + 8), int(r - 8), t + 10, b - 8, (15, 15, 15), 3)
    return Image.fromarray(c.picture().astype(np.uint8)), xs, ys


def chart(rng, w, h, style, grid):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    with plt.style.context(style):
        dpi = 100
        fig = plt.figure(figsize=(w / dpi, h / dpi), dpi=dpi)
        ax = fig.add_subplot()
        n = 300
        t = np.linspace(0, 2.0, n)
        y = curve(rng, n) * 40 - 40
        ax.plot(t, y, linewidth=2)
        ax.set_title("Envelope")
        ax.set_xlabel("time (s)")
        ax.set_ylabel("level (dB)")
        if grid:
            ax.grid(True)
        fig.canvas.draw()
        rgba = np.asarray(fig.canvas.buffer_rgba())[:, :, :3].copy()
        # The intended line through every pixel column between its ends.
        disp = ax.transData.transform(np.column_stack([t, y]))
        plt.close(fig)
    px = disp[:, 0] - 0.5
    py = rgba.shape[0] - disp[:, 1] - 0.5
    xs = np.arange(int(np.ceil(px[0])), int(np.floor(px[-1])) + 1)
    return Image.fromarray(rgba), xs, np.interp(xs, px, py)


def dark_screenshot(rng, w, h):
    c = Canvas(w, h, (30, 30, 30))
    c.draw.rectangle([0, 0, w * SS, int(h * 0.07) * SS], fill=(50, 50, 52))
    size = max(8, int(h / 35))
    c.text(w * 0.02, h * 0.015, "Envelope editor - untitled", (200, 200, 200), size)
    l, r, t, b = w * 0.1, w * 0.96, h * 0.14, h * 0.88
    for i in range(1, 8):
        y = t + (b - t) * i / 8
        c.line([l, r], [y, y], (62, 62, 66), 1)
    for i in range(1, 10):
        x = l + (r - l) * i / 10
        c.line([x, x], [t, b], (62, 62, 66), 1)
    c.line([l, l], [t, b], (160, 160, 160), 1.5)
    c.line([l, r], [b, b], (160, 160, 160), 1.5)
    for i in range(5):
        c.text(l - w * 0.06, t + (b - t) * i / 4 - size / 2, str(100 - 25 * i), (160, 160, 160), size)
    xs, ys = plot_curve(rng, c, int(l + 6), int(r - 6), t + 8, b - 8, (80, 200, 255), 2.5)
    return Image.fromarray(c.picture().astype(np.uint8)), xs, ys


def pencil(rng, w, h):
    """A 1-pixel aliased grey line with empty margins."""
    rgb = np.full((h, w, 3), 255, np.uint8)
    x0, x1 = int(w * 0.2), int(w * 0.8)
    xs = np.arange(x0, x1)
    ys = np.round(h * 0.9 - curve(rng, len(xs)) * h * 0.8).astype(int)
    for i, x in enumerate(xs):
        lo = ys[i] if i == 0 else min(ys[i], ys[i - 1] + np.sign(ys[i] - ys[i - 1]))
        hi = ys[i] if i == 0 else max(ys[i], ys[i - 1] + np.sign(ys[i] - ys[i - 1]))
        rgb[min(lo, hi):max(lo, hi) + 1, x] = (90, 90, 90)
    return Image.fromarray(rgb), xs, ys.astype(float)


def transparent(rng, w, h):
    c = Canvas(w, h, (0, 0, 0))
    xs, ys = plot_curve(rng, c, int(w * 0.05), int(w * 0.95), h * 0.1, h * 0.9, (255, 255, 255), 3)
    alpha = c.picture()[:, :, 0]
    rgba = np.zeros((h, w, 4), np.uint8)
    rgba[..., :3] = (30, 60, 160)
    rgba[..., 3] = alpha.astype(np.uint8)
    return Image.fromarray(rgba, "RGBA"), xs, ys


def photo(rng, w, h):
    """A sheet photographed on a table: dark wood around it, vignette, noise,
    blur, JPEG."""
    c = Canvas(w, h, (90, 60, 40))
    sl, sr, st, sb = w * 0.06, w * 0.95, h * 0.05, h * 0.94
    c.draw.rectangle([sl * SS, st * SS, sr * SS, sb * SS], fill=(236, 236, 230))
    xs, ys = plot_curve(rng, c, int(sl + w * 0.05), int(sr - w * 0.05), st + h * 0.08, sb - h * 0.08,
                        (20, 30, 90), max(3, w / 400))
    rgb = c.picture()
    return jpeg(paper_texture(rng, rgb, 6.0, uneven(rng, w, h, 0.35), 1.2), 75), xs, ys


# kind: (maker(rng, w, h), extension, width, height at scale 1)
KINDS = {
    "pen-black-2": (lambda r, w, h: clean_pen(r, w, h, (0, 0, 0), 2), "png", 800, 500),
    "pen-black-8": (lambda r, w, h: clean_pen(r, w, h, (10, 10, 10), 8), "png", 800, 500),
    "pen-blue-4": (lambda r, w, h: clean_pen(r, w, h, (30, 90, 200), 4), "png", 800, 500),
    "pen-yellow": (lambda r, w, h: clean_pen(r, w, h, (245, 225, 80), 4), "png", 800, 500),
    "pen-lightgrey": (lambda r, w, h: clean_pen(r, w, h, (190, 190, 190), 3), "png", 800, 500),
    # 36 pixels wide on the full-size picture, in proportion on smaller ones
    "marker": (lambda r, w, h: clean_pen(r, w, h, (30, 30, 140), 36 * h / 500), "png", 800, 500),
    "pen-lifts": (lambda r, w, h: clean_pen(r, w, h, (0, 0, 0), 3, lifts=4), "png", 800, 500),
    "scan": (lambda r, w, h: scan(r, w, h, False), "jpg", 850, 600),
    "scan-shadow": (lambda r, w, h: scan(r, w, h, True), "jpg", 850, 600),
    "ruled": (lambda r, w, h: scan(r, w, h, False, ruled=True), "jpg", 850, 600),
    "chart": (lambda r, w, h: chart(r, w, h, "default", False), "png", 800, 500),
    "chart-grid": (lambda r, w, h: chart(r, w, h, "default", True), "png", 800, 500),
    "chart-dark": (lambda r, w, h: chart(r, w, h, "dark_background", True), "png", 800, 500),
    "hand-frame": (hand_frame, "png", 800, 500),
    "graph-light": (lambda r, w, h: graph_paper(r, w, h, (200, 225, 200), (140, 190, 140)), "png", 800, 500),
    "graph-grey": (lambda r, w, h: graph_paper(r, w, h, (170, 170, 170), (120, 120, 120)), "png", 800, 500),
    "dark-screenshot": (dark_screenshot, "png", 900, 560),
    "pencil": (pencil, "bmp", 800, 500),
    "transparent": (transparent, "png", 800, 500),
    "photo": (photo, "jpg", 3200, 2400),
}


def make(out, scale=1.0, seed=1, kinds=None, size=None):
    """Writes the pictures and truths; returns [(kind, picture path, truth path)]."""
    os.makedirs(out, exist_ok=True)
    made = []
    for i, (kind, (maker, ext, w, h)) in enumerate(KINDS.items()):
        if kinds and kind not in kinds:
            continue
        rng = np.random.default_rng([seed, i])
        w, h = size or (max(64, int(w * scale)), max(48, int(h * scale)))
        img, xs, ys = maker(rng, w, h)
        pic = os.path.join(out, f"{kind}.{ext}")
        img.save(pic, quality=70) if ext == "jpg" else img.save(pic)
        truth = os.path.join(out, f"{kind}.truth")
        with open(truth, "w") as f:
            for x, y in zip(xs, ys):
                if 0 <= x < w:
                    f.write(f"{int(x)} {y:.2f}\n")
        made.append((kind, pic, truth))
    return made


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("dir")
    p.add_argument("--scale", type=float, default=1.0)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--kinds", default="")
    a = p.parse_args()
    for kind, pic, _ in make(a.dir, a.scale, a.seed, [k for k in a.kinds.split(",") if k]):
        print(pic)


if __name__ == "__main__":
    sys.exit(main())
