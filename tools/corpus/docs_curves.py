#!/usr/bin/python3
"""The before/after picture of the README's "Several curves".

tools/corpus/docs_curves.py IMGENV OUTDIR: for a generated chart of four
series with a legend (generate.py, seed 191), writes
OUTDIR/several-curves.png: the picture, the plot of the plain trace, and the
envelopes of `trace --curve all`, each drawn in the colour `curves` gives it.
"""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs  # noqa: E402
import generate  # noqa: E402

SEED = 191


def envelope(path):
    with open(path, "rb") as f:
        data = f.read()
    count, size = struct.unpack_from("<ii", data, 4)
    origin, _ = struct.unpack_from("<dd", data, 12)
    return origin, struct.unpack_from(f"<{count}d", data, size)


def curves_panel(folder, stem, colours, width, height):
    """The envelopes stem-1.env, ... drawn over the picture's columns."""
    img = Image.new("RGB", (width, height), "white")
    d = ImageDraw.Draw(img)
    paths = sorted(glob.glob(os.path.join(folder, stem + "-*.env")), key=lambda p: int(re.findall(r"-(\d+)\.env", p)[0]))
    for k, path in enumerate(paths):
        origin, values = envelope(path)
        d.line([(origin + i, height - v) for i, v in enumerate(values)], fill=colours[k], width=3)
    return img


def main():
    imgenv, outdir = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        picture = generate.write((SEED, tmp))
        plain = os.path.join(tmp, "plain.png")
        subprocess.run([imgenv, "trace", picture, "-o", os.path.join(tmp, "t.env"), "--plot", plain, "--linear"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        listed = subprocess.run([imgenv, "curves", picture], check=True, capture_output=True, text=True).stdout
        colours = re.findall(r"^\d+  (#[0-9a-f]{6})", listed, re.M)
        subprocess.run([imgenv, "trace", picture, "--curve", "all", "--linear", "--outdir", tmp], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with Image.open(picture) as img:
            size = img.size
        found = os.path.join(tmp, "found.png")
        curves_panel(tmp, str(SEED), colours, *size).save(found)
        parts = [docs.panel(picture, "the picture"), docs.panel(plain, "imgenv trace --linear"),
                 docs.panel(found, "imgenv trace --curve all: %d curves" % len(colours))]
        sheet = Image.new("RGB", (sum(p.width for p in parts) + 8 * (len(parts) - 1), parts[0].height), "white")
        x = 0
        for p in parts:
            sheet.paste(p, (x, 0))
            x += p.width + 8
        sheet.save(os.path.join(outdir, "several-curves.png"), optimize=True)


if __name__ == "__main__":
    sys.exit(main())
