#!/usr/bin/python3
"""Charts with calibrated axes, drawn from random, independent factors, each
with its truth: for trace --axes auto.

tools/corpus/charts.py DIR (--tuning | --reporting | --seeds A-B) [-j N]

Writes DIR/SEED.png and DIR/SEED.json for every seed. The truth holds the
factors drawn, each axis's true calibration as two values at picture pixels
(x counted from the left, y from the top, the centre of a pixel at its whole
coordinate) with whether it is logarithmic, the x values in seconds, the
units the titles name, and the curve as points (values). The same seed gives
the same chart.

Factors: the look (matplotlib styles, spreadsheet-like, ggplot-like,
hand-drawn axes with typed labels), the width (300 to 8000 pixels), the y
axis linear or log, the decimal separator, the minus sign, powers of ten as
superscripts or 1e-3, the units in the titles; and, drawn from a stream of
its own so that the other factors of every seed stay as they were, an axis
whose values are so large or small that its labels carry a multiplier text
("1e3", "\u00d710\u207b\u2075") beside the axis.

Two ranges of seeds: TUNING to tune the axis reader on, REPORTING to report
on and never to look at while tuning.
"""
import argparse
import json
import math
import os
from multiprocessing import Pool

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib import ticker  # noqa: E402

TUNING = range(0, 1000)
REPORTING = range(300000, 300500)

LOOKS = ["matplotlib", "spreadsheet", "ggplot", "hand"]
MPL_STYLES = ["default", "classic", "seaborn-v0_8-whitegrid", "seaborn-v0_8-ticks", "bmh", "tableau-colorblind10"]
CYCLE = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#000000", "#17becf"]
SUPERSCRIPT = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")


def factors(seed):
    rng = np.random.default_rng(seed)
    f = {"seed": seed}
    f["look"] = LOOKS[rng.integers(len(LOOKS))]
    f["style"] = MPL_STYLES[rng.integers(len(MPL_STYLES))] if f["look"] == "matplotlib" else "default"
    f["width"] = int(round(math.exp(rng.uniform(math.log(300), math.log(8000)))))
    f["aspect"] = float(rng.uniform(0.5, 0.8))
    f["log"] = bool(rng.random() < 0.3)
    f["comma"] = bool(rng.random() < 0.3)
    f["minus"] = ["\u2212", "-"][rng.integers(2)]
    f["power"] = ["mathtext", "unicode", "e"][rng.integers(3)]
    f["font"] = ["DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"][rng.integers(3)]
    f["fontsize"] = float(rng.uniform(8, 13))
    # The x axis: time in a unit the title names, or none.
    f["x_unit"] = ["s", "ms", ""][rng.integers(3)]
    f["x_title"] = {"s": ["t / s", "time (s)", "Time [s]"], "ms": ["time (ms)", "t / ms", "Time [ms]"],
                    "": ["", "time"]}[f["x_unit"]][rng.integers(2)]
    f["x_span"] = float([0.5, 1, 2, 5, 10, 20, 100, 250, 1000][rng.integers(9)])
    f["x_start"] = float(rng.choice([0.0, 0.0, -0.1]) * f["x_span"])
    # The y axis: its range and title.
    if f["log"]:
        f["y_low"] = int(rng.integers(-4, 1))
        f["y_decades"] = int(rng.integers(2, 5))
        f["y_title"] = ["power", "level (W)", "amplitude", ""][rng.integers(4)]
    else:
        lo, hi = [(0, 1), (-1, 1), (-60, 0), (0, 100), (-0.5, 0.5), (0, 5), (-20, 10), (0, 0.02)][rng.integers(8)]
        f["y_low"], f["y_high"] = float(lo), float(hi)
        f["y_title"] = ["level (dB)" if lo < 0 and hi == 0 else "amplitude", "value", "gain [dB]", ""][rng.integers(4)]
    f["colour"] = CYCLE[rng.integers(len(CYCLE))]
    f["line"] = float(rng.uniform(1.0, 2.5))
    f["title"] = bool(rng.random() < 0.4)
    f["curve"] = [float(v) for v in rng.uniform(0, 1, 8)]
    f["offset"] = offset_factor(seed, f["log"])
    return f


def offset_factor(seed, log):
    """On about 15% of the charts one axis (or both) scaled by 10^k, its
    labels then carrying matplotlib's multiplier text; drawn from its own
    stream, so that no other factor changes."""
    rng = np.random.default_rng([seed, 22])
    if rng.random() >= 0.15:
        return None
    axis = "x" if log else ["x", "y", "y", "both"][rng.integers(4)]
    return {"axis": axis, "k": int(rng.choice([-6, -5, -4, -3, 3, 4, 5, 6])),
            "mathtext": bool(rng.random() < 0.5)}


def offset_scale(f, axis):
    """The factor that axis's values are scaled by."""
    o = f["offset"]
    return 10.0 ** o["k"] if o and o["axis"] in (axis, "both") else 1.0


def offset_formatter(f):
    form = ticker.ScalarFormatter(useMathText=f["offset"]["mathtext"], useOffset=False)
    form.set_powerlimits((0, 0))
    return form


def number(v, decimals, f):
    text = f"{abs(v):.{decimals}f}"
    if f["comma"]:
        text = text.replace(".", ",")
    return (f["minus"] if v < 0 and float(text.replace(",", ".")) != 0 else "") + text


def linear_formatter(f, locs):
    steps = np.diff(sorted(locs))
    step = float(np.min(steps)) if len(steps) else 1.0
    decimals = max(0, -int(math.floor(math.log10(step) + 1e-9)))
    if abs(step * 10 ** decimals - round(step * 10 ** decimals)) > 1e-6:
        decimals += 1
    return ticker.FuncFormatter(lambda v, _: number(v, decimals, f))


def log_formatter(f):
    def label(v, _):
        if v <= 0:
            return ""
        e = int(round(math.log10(v)))
        if abs(math.log10(v) - e) > 1e-6:
            return ""
        exponent = (f["minus"] if e < 0 else "") + str(abs(e))
        if f["power"] == "mathtext":
            return "$10^{%s}$" % ("-" + str(abs(e)) if e < 0 else str(e))
        if f["power"] == "unicode":
            return "10" + exponent.replace("\u2212", "-").translate(SUPERSCRIPT)
        return "1e" + exponent
    return ticker.FuncFormatter(label)


def curve_values(f, x0, x1, y0, y1, log):
    """An envelope-like curve inside the axes: a rise, a decay, a tail."""
    c = f["curve"]
    t = np.linspace(0, 1, 400)
    attack = 0.05 + 0.25 * c[0]
    peak = 0.75 + 0.2 * c[1]
    sustain = 0.3 + 0.3 * c[2]
    u = np.where(t < attack, peak * t / attack, sustain + (peak - sustain) * np.exp(-(t - attack) / (0.05 + 0.2 * c[3])))
    u = u + 0.04 * c[4] * np.sin(2 * np.pi * (1 + 4 * c[5]) * t + 6 * c[6])
    u = 0.1 + 0.8 * np.clip(u, 0, 1)
    xs = x0 + (x1 - x0) * (0.05 + 0.9 * t)
    ys = 10 ** (y0 + (y1 - y0) * u) if log else y0 + (y1 - y0) * u
    return xs, ys


def hand_axes(ax, rng, f, xticks, yticks):
    """Wavering axis lines and ticks drawn as by hand; the labels typed."""
    for side in ax.spines.values():
        side.set_visible(False)
    # The labels clear of the ticks drawn, as the usual tick pad.
    box = ax.get_position()
    ax.tick_params(axis="x", length=0, pad=0.025 * box.height * ax.figure.get_figheight() * 72 + 3.5)
    ax.tick_params(axis="y", length=0, pad=0.02 * box.width * ax.figure.get_figwidth() * 72 + 3.5)
    n = 60
    s = np.linspace(0, 1, n)
    wob = lambda: 0.004 * np.cumsum(rng.normal(0, 0.3, n)) / math.sqrt(n)  # noqa: E731
    kw = dict(transform=ax.transAxes, clip_on=False, color="#222222", lw=1.3)
    ax.plot(s, wob(), **kw)
    ax.plot(wob(), s, **kw)
    xt = ax.get_xaxis_transform()
    yt = ax.get_yaxis_transform()
    for v in xticks:
        ax.plot([v, v], [0, -0.015 - 0.008 * rng.random()], transform=xt, clip_on=False, color="#222222", lw=1.1)
    for v in yticks:
        ax.plot([0, -0.01 - 0.008 * rng.random()], [v, v], transform=yt, clip_on=False, color="#222222", lw=1.1)


def draw(seed, folder):
    f = factors(seed)
    rng = np.random.default_rng(seed + 7)
    fig_w = min(8.0, max(3.0, f["width"] / 110))
    dpi = f["width"] / fig_w
    fig_h = fig_w * f["aspect"]
    style = {"matplotlib": f["style"], "ggplot": "ggplot"}.get(f["look"], "default")
    with plt.style.context(style):
        plt.rcParams["font.family"] = f["font"]
        plt.rcParams["font.size"] = f["fontsize"]
        plt.rcParams["axes.unicode_minus"] = f["minus"] == "\u2212"
        fig = plt.figure(figsize=(fig_w, fig_h), dpi=dpi)
        ax = fig.add_subplot(1, 1, 1)
        sx, sy = offset_scale(f, "x"), offset_scale(f, "y")
        x0 = f["x_start"] * sx
        x1 = x0 + f["x_span"] * sx
        log = f["log"]
        if log:
            ylo, yhi = f["y_low"], f["y_low"] + f["y_decades"]
        else:
            ylo, yhi = f["y_low"] * sy, f["y_high"] * sy
        xs, ys = curve_values(f, x0, x1, ylo, yhi, log)
        ax.plot(xs, ys, color=f["colour"], lw=f["line"])
        ax.set_xlim(x0, x1)
        if log:
            ax.set_yscale("log")
            ax.set_ylim(10.0 ** ylo, 10.0 ** yhi)
            ax.yaxis.set_major_locator(ticker.LogLocator(base=10, numticks=12))
            ax.yaxis.set_minor_formatter(ticker.NullFormatter())
            if not (f["look"] == "matplotlib" and f["power"] == "mathtext"):
                ax.yaxis.set_major_formatter(log_formatter(f))
        else:
            ax.set_ylim(ylo, yhi)
        xticks = [v for v in ax.get_xticks() if x0 - 1e-9 * sx <= v <= x1 + 1e-9 * sx]
        ax.xaxis.set_major_locator(ticker.FixedLocator(xticks))
        ax.xaxis.set_major_formatter(offset_formatter(f) if sx != 1 else linear_formatter(f, xticks))
        if not log:
            yticks = [v for v in ax.get_yticks() if ylo - 1e-9 * sy <= v <= yhi + 1e-9 * sy]
            ax.yaxis.set_major_locator(ticker.FixedLocator(yticks))
            ax.yaxis.set_major_formatter(offset_formatter(f) if sy != 1 else linear_formatter(f, yticks))
        else:
            yticks = [10.0 ** k for k in range(ylo, yhi + 1)]
        if f["x_title"]:
            ax.set_xlabel(f["x_title"])
        if f["y_title"]:
            ax.set_ylabel(f["y_title"])
        if f["title"]:
            ax.set_title("Envelope %d" % seed)
        if f["look"] == "spreadsheet":
            for side in ("top", "right", "left"):
                ax.spines[side].set_visible(False)
            ax.spines["bottom"].set_color("#bfbfbf")
            ax.yaxis.grid(True, color="#d9d9d9", lw=0.8)
            ax.tick_params(length=0, pad=8, colors="#595959")
        # Titles and labels inside the picture, as a chart tool lays them out.
        fig.tight_layout()
        if f["look"] == "hand":
            hand_axes(ax, rng, f, xticks, yticks)
        fig.canvas.draw()
        width, height = fig.canvas.get_width_height()
        # Display coordinates (origin bottom-left, pixel k spanning k .. k+1)
        # to picture pixels (origin top-left, pixel k centred at k).
        def px(v):
            return float(ax.transData.transform((v, 1.0 if log else 0.0))[0] - 0.5)

        def py(v):
            return float(height - ax.transData.transform((x0, v))[1] - 0.5)
        a, b = (10.0 ** ylo, 10.0 ** yhi) if log else (ylo, yhi)
        to_s = {"s": 1.0, "ms": 1e-3}.get(f["x_unit"], 1.0)
        truth = {
            "factors": f, "width": width, "height": height,
            "x": {"v1": x0 * to_s, "p1": px(x0), "v2": x1 * to_s, "p2": px(x1), "log": False},
            "y": {"v1": a, "p1": py(a), "v2": b, "p2": py(b), "log": log},
            "x_unit": "s" if f["x_unit"] else "",
            "curve": {"x": [float(v) * to_s for v in xs], "y": [float(v) for v in ys]},
        }
        fig.savefig(os.path.join(folder, "%d.png" % seed), dpi=dpi)
        plt.close(fig)
    with open(os.path.join(folder, "%d.json" % seed), "w") as out:
        json.dump(truth, out)
    return seed


def seeds_of(args):
    if args.tuning:
        return list(TUNING)
    if args.reporting:
        return list(REPORTING)
    a, b = args.seeds.split("-")
    return list(range(int(a), int(b) + 1))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("dir")
    g = p.add_mutually_exclusive_group(required=True)
    g.add_argument("--tuning", action="store_true")
    g.add_argument("--reporting", action="store_true")
    g.add_argument("--seeds")
    p.add_argument("-j", type=int, default=2)
    args = p.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    with Pool(args.j) as pool:
        pool.starmap(draw, [(s, args.dir) for s in seeds_of(args)])


if __name__ == "__main__":
    main()
