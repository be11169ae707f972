#!/usr/bin/python3
"""imgenv trace with options against the plain trace and against numpy peers.

bench/compare_options.py [--build DIR] [--before DIR] [--runs N]

Times whole processes, run in alternation, median of N runs (default 5):
- a photographed sheet (tools/corpus photo, 3200 x 2400 JPEG): the plain trace,
  --pen with the ink's colour, and a numpy job doing the same CIE76 pen
  extraction (L*a*b* of every pixel, first pixel within the tolerance per
  column, gaps filled, decibels, the .env file);
- an 8000 x 4000 drawing (24-bit bitmap and PNG): the plain trace beside
  --region 0,0,W,H, --trim and --edge centre, which give the same envelope
  here, and the numpy+PIL plain job; --auto beside --auto --sheet off: the
  sheet stage's cost on a picture without a sheet;
- the same curve on a noisy 8000 x 4000 PNG scan, plain and --auto.
--before DIR adds a column for the imgenv of another build (say, the commit
before), so that both are measured in the same run.
"""
import os
import shutil
import statistics
import sys

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tools", "corpus"))
import compare_trace as ct  # noqa: E402

INK = (20, 30, 90)  # the photo's pen, as tools/corpus/make.py draws it
TOLERANCE = 25.0


def lab(rgb):
    """CIE L*a*b* (D65) of an h x w x 3 uint8 array, in float64."""
    c = np.arange(256) / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    r, g, b = lin[rgb[..., 0]], lin[rgb[..., 1]], lin[rgb[..., 2]]
    x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047
    y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b
    z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883
    d = 6.0 / 29.0

    def f(t):
        return np.where(t > d ** 3, np.cbrt(t), t / (3 * d * d) + 4.0 / 29.0)
    fx, fy, fz = f(x), f(y), f(z)
    return 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)


def pen_job(picture, out, pen=INK, tolerance=TOLERANCE, band=256):
    """The numpy CIE76 pen extraction: first pixel within the tolerance of the pen."""
    from PIL import Image
    rgb = np.asarray(Image.open(picture).convert("RGB"))
    h, w, _ = rgb.shape
    pl, pa, pb = (v[0, 0] for v in lab(np.array([[pen]], dtype=np.uint8)))
    heights = np.zeros(w)
    pending = np.ones(w, dtype=bool)
    for y0 in range(0, h, band):
        L, a, b = lab(rgb[y0:y0 + band])
        near = np.sqrt((L - pl) ** 2 + (a - pa) ** 2 + (b - pb) ** 2) <= tolerance
        found = near.any(axis=0) & pending
        heights[found] = h - (y0 + near.argmax(axis=0)[found])
        pending &= ~found
        if not pending.any():
            break
    ct.save_env(out, ct.shape(ct.fill_gaps(heights)))


def noisy_scan(path, w, h):
    """The drawing's curve in blue ink on grey paper with noise, as a PNG."""
    from PIL import Image
    rng = np.random.default_rng(3)
    rgb = rng.normal(228, 6, (h, w, 3)).clip(0, 255).astype(np.uint8)
    x = np.arange(w)
    top = (h * (0.5 + 0.25 * np.sin(2 * np.pi * 3 * x / w))).astype(int)
    for k in range(-2, 4):
        rgb[np.clip(top + k, 0, h - 1), x] = (30, 40, 120)
    Image.fromarray(rgb).save(path)


def table(title, rows, imgenvs, peers, work, runs):
    """Runs every row's commands in alternation; prints medians and ratios."""
    print(f"\n{title}")
    heads = list(imgenvs) + list(peers)
    print(f"{'':28}" + "".join(f"{k:>12}" for k in heads) + f"{'peer/now':>10}" +
          ("" if len(imgenvs) < 2 else f"{'before/now':>11}"))
    for name, args, peer in rows:
        cmds = {k: [b, "trace"] + args + ["-o", os.path.join(work, k + ".env")] for k, b in imgenvs.items()}
        if peer:
            cmds["peer"] = peer
        for c in cmds.values():
            ct.run(c)
        times = {k: [] for k in cmds}
        for _ in range(runs):
            for k, c in cmds.items():
                times[k].append(ct.run(c)[0])
        med = {k: statistics.median(v) for k, v in times.items()}
        line = f"{name:28}" + "".join(f"{med[k] * 1e3:10.1f}ms" if k in med else f"{'':12}" for k in heads)
        line += f"{med['peer'] / med['now']:10.2f}" if "peer" in med else f"{'':10}"
        if "before" in med:
            line += f"{med['before'] / med['now']:11.2f}"
        print(line)


def main(argv):
    args = argv[1:]
    if args[:1] == ["--pen-job"]:
        pen_job(args[1], args[2])
        return
    build = args[args.index("--build") + 1] if "--build" in args else os.path.join(here, "..", "build")
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 5
    imgenvs = {"now": os.path.join(build, "imgenv")}
    if "--before" in args:
        imgenvs = {"before": os.path.join(args[args.index("--before") + 1], "imgenv"), **imgenvs}
    work = "/tmp/imgenv_compare_options"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    me = os.path.abspath(__file__)
    py = "/usr/bin/python3"
    job = os.path.join(here, "compare_trace.py")

    import make
    (_, photo, _), = make.make(work, kinds=["photo"])
    hexpen = "#%02x%02x%02x" % INK
    table(f"photographed sheet 3200 x 2400 JPEG, pen {hexpen} within {TOLERANCE:g}", [
        ("plain", [photo], None),
        ("--pen", [photo, "--pen", hexpen, "--pen-tolerance", str(TOLERANCE)],
         [py, me, "--pen-job", photo, os.path.join(work, "peer.env")]),
        ("--auto", [photo, "--auto"], None),
    ], imgenvs, ["peer"], work, runs)

    for ext in ("bmp", "png"):
        drawing = os.path.join(work, "curve." + ext)
        ct.draw_picture(drawing, 8000, 4000)
        table(f"8000 x 4000 drawing ({ext})", [
            ("plain", [drawing], [py, job, "--job", drawing, os.path.join(work, "peer.env")]),
            ("--region 0,0,8000,4000", [drawing, "--region", "0,0,8000,4000"], None),
            ("--region 100,200,7800,3700", [drawing, "--region", "100,200,7800,3700"], None),
            ("--trim", [drawing, "--trim"], None),
            ("--edge centre", [drawing, "--edge", "centre"], None),
            ("--auto", [drawing, "--auto"], None),
            ("--auto --sheet off", [drawing, "--auto", "--sheet", "off"], None),
        ], imgenvs, ["peer"], work, runs)
        os.remove(drawing)

    scan = os.path.join(work, "scan.png")
    noisy_scan(scan, 8000, 4000)
    table("noisy 8000 x 4000 PNG scan", [
        ("plain", [scan], [py, job, "--job", scan, os.path.join(work, "peer.env")]),
        ("--auto", [scan, "--auto"], None),
    ], imgenvs, ["peer"], work, runs)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv)
