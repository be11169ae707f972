#!/usr/bin/python3
"""The before/after pictures of the README's "Tracing real pictures".

tools/corpus/docs.py IMGENV OUTDIR: for a chart with a grid and a scan with
the lid's shadow (made by make.py), writes OUTDIR/before-after-KIND.png: the
picture, the plot of the plain trace and the plot of `trace --auto`.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make  # noqa: E402

KINDS = {"chart-grid": "chart", "scan-shadow": "scan"}
HEIGHT = 150  # of each of the three panels


def panel(path, caption):
    with Image.open(path) as img:
        img = img.convert("RGB")
        img = img.resize((round(img.width * HEIGHT / img.height), HEIGHT), Image.LANCZOS)
    out = Image.new("RGB", (img.width, HEIGHT + 18), "white")
    out.paste(img, (0, 18))
    ImageDraw.Draw(out).text((4, 3), caption, fill="black")
    return out


def main():
    imgenv, outdir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        for kind, name in KINDS.items():
            (_, picture, _), = make.make(tmp, scale=0.6, seed=3, kinds=[kind])
            plots = []
            for label, options in (("imgenv trace --linear", []), ("imgenv trace --linear --auto", ["--auto"])):
                plot = os.path.join(tmp, f"{kind}-{len(plots)}.png")
                subprocess.run([imgenv, "trace", picture, "-o", os.path.join(tmp, "t.env"),
                                "--plot", plot, "--linear"] + options, check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                plots.append(panel(plot, label))
            parts = [panel(picture, "the picture")] + plots
            sheet = Image.new("RGB", (sum(p.width for p in parts) + 8 * (len(parts) - 1), parts[0].height), "white")
            x = 0
            for p in parts:
                sheet.paste(p, (x, 0))
                x += p.width + 8
            sheet.save(os.path.join(outdir, f"before-after-{name}.png"), optimize=True)


if __name__ == "__main__":
    sys.exit(main())
