"""imgenv.curves(): the curves `imgenv curves --json` lists, for every kind of
source, and its errors."""
import json
import subprocess

import numpy as np
import pytest
from PIL import Image, ImageDraw

import imgenv
from conftest import BINARY, write_picture


def two_curves():
    """A blue zigzag and a red slope, 3 pixels wide, on white: RGB pixels."""
    picture = Image.new("RGB", (300, 200), "white")
    draw = ImageDraw.Draw(picture)
    draw.line([(x, 50 + 40 * ((x // 30) % 2)) for x in range(0, 300, 30)], fill=(31, 119, 180), width=3)
    draw.line([(x, 150 - x // 4) for x in range(0, 300, 10)], fill=(214, 39, 40), width=3)
    return np.asarray(picture).copy()


def listed(path):
    p = subprocess.run([BINARY, "curves", str(path), "--json"], capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    out = p.stdout
    return [(c["number"], c["colour"], c["first"], c["last"], round(c["confidence"], 3), c["fill"])
            for c in json.loads(out)["curves"]]


def fields(found):
    return [(c.number, c.colour, c.first, c.last, round(c.confidence, 3), c.fill) for c in found]


def test_every_source_lists_what_the_command_line_lists(tmp_path):
    rgb = two_curves()
    path = write_picture(tmp_path / "two.png", rgb)
    expected = listed(path)
    assert [c[1] for c in expected] == ["#1f77b4", "#d62728"]
    assert fields(imgenv.curves(path)) == expected
    assert fields(imgenv.curves(str(path))) == expected
    assert fields(imgenv.curves(path.read_bytes())) == expected
    assert fields(imgenv.curves(rgb)) == expected
    rgba = np.dstack([rgb, np.full(rgb.shape[:2], 255, np.uint8)])
    assert fields(imgenv.curves(rgba)) == expected


def test_a_blank_picture_has_no_curves():
    assert imgenv.curves(np.full((40, 60, 3), 255, np.uint8)) == []


def test_errors_name_the_picture(tmp_path):
    missing = tmp_path / "missing.png"
    with pytest.raises(imgenv.PictureError, match="cannot open " + str(missing)):
        imgenv.curves(missing)
    with pytest.raises(imgenv.PictureError, match="^<bytes>"):
        imgenv.curves(b"not a picture")
    with pytest.raises(TypeError):
        imgenv.curves(3)
