#!/usr/bin/python3
"""The before/after picture of the README's "Photographed sheets".

tools/corpus/docs_sheets.py IMGENV OUTDIR: for a generated sheet photographed
at an angle (generate.py, seed 222), writes OUTDIR/photographed-sheet.png:
the picture, the trace of `--auto --sheet off` over the picture's columns,
and the trace of `--auto` over the flattened sheet's, each beside the truth
(grey) in the same columns.
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs  # noqa: E402
import docs_curves  # noqa: E402
import generate  # noqa: E402

SEED = 222


def traced(imgenv, picture, options, tmp):
    """(origin, values, bottom row of the region) of one trace."""
    env = os.path.join(tmp, "t.env")
    r = subprocess.run([imgenv, "trace", picture, "--linear", "-v", "-o", env] + options,
                       check=True, capture_output=True, text=True)
    m = re.search(r"region (\d+),(\d+),(\d+),(\d+)", r.stdout + r.stderr)
    origin, values = docs_curves.envelope(env)
    return origin, values, int(m.group(2)) + int(m.group(4))


def panel(size, trace, columns, rows):
    img = Image.new("RGB", size, "white")
    d = ImageDraw.Draw(img)
    d.line(list(zip(columns, rows)), fill=(190, 190, 190), width=7)
    origin, values, bottom = trace
    d.line([(origin + i, bottom - v) for i, v in enumerate(values)], fill=(31, 119, 180), width=3)
    return img


def main():
    imgenv, outdir = sys.argv[1], sys.argv[2]
    truth = generate.make(SEED)[2]
    series, sheet = truth["series"][0], truth["sheet"]
    with tempfile.TemporaryDirectory() as tmp:
        picture = generate.write((SEED, tmp))
        before = os.path.join(tmp, "before.png")
        panel((truth["width"], truth["height"]), traced(imgenv, picture, ["--auto", "--sheet", "off"], tmp),
              series["columns"], series["rows"]).save(before)
        after = os.path.join(tmp, "after.png")
        panel((sheet["width"], sheet["height"]), traced(imgenv, picture, ["--auto"], tmp),
              series["sheet_columns"], series["sheet_rows"]).save(after)
        parts = [docs.panel(picture, "the picture"), docs.panel(before, "--auto --sheet off"),
                 docs.panel(after, "--auto: flattened")]
        out = Image.new("RGB", (sum(p.width for p in parts) + 8 * (len(parts) - 1), max(p.height for p in parts)),
                        "white")
        x = 0
        for p in parts:
            out.paste(p, (x, 0))
            x += p.width + 8
        out.save(os.path.join(outdir, "photographed-sheet.png"), optimize=True)


if __name__ == "__main__":
    sys.exit(main())
