"""trace() with curve=, branch=, mask= and sheet= saves the bytes `imgenv trace`
saves with --curve, --branch, --mask and --sheet on the same picture, for each
kind of source, and refuses what the command line refuses with its message."""
import numpy as np
import pytest
from PIL import Image, ImageDraw

import imgenv
from conftest import cli_message, run_cli, saved_bytes, write_picture

from test_curves import two_curves


def loop():
    """A slanted ellipse, a loop the curve finder traces by branch: RGB pixels."""
    picture = Image.new("RGB", (160, 120), "white")
    xs = np.linspace(20, 140, 241)
    c = (xs - 80) / 60
    upper = [(x, 60 - 30 * np.sqrt(1 - v * v) - 20 * v) for x, v in zip(xs, c)]
    lower = [(x, 60 + 30 * np.sqrt(1 - v * v) - 20 * v) for x, v in zip(xs, c)]
    ImageDraw.Draw(picture).line(upper + lower[::-1] + upper[:1], fill="black", width=3)
    return np.asarray(picture).copy()


def photo():
    """White paper with a black wave across it on a dark table: RGB pixels."""
    picture = Image.new("RGB", (240, 160), (64, 64, 64))
    draw = ImageDraw.Draw(picture)
    draw.polygon([(30, 20), (215, 30), (205, 145), (22, 135)], fill="white")
    draw.line([(x, 85 + 25 * np.sin(x / 20)) for x in range(41, 195)], fill="black", width=3)
    return np.asarray(picture).copy()


def blue_covered(rgb):
    """A mask of the picture's size covering the blue zigzag's rows (0 .. 100)."""
    mask = np.full(rgb.shape, 255, np.uint8)
    mask[:105] = 0
    return mask


def assert_same_as_cli(tmp_path, pixels, options, args):
    """Each source of pixels traces as `imgenv trace` traces their PNG, with
    its warnings."""
    path = write_picture(tmp_path / "picture.png", pixels)
    out = tmp_path / "cli.env"
    code, err = run_cli("trace", str(path), "-o", str(out), *args)
    assert code == 0, err
    expected = out.read_bytes()
    for source in (path, str(path), path.read_bytes(), pixels):
        envelope = imgenv.trace(source, **options)
        assert saved_bytes(tmp_path, envelope) == expected, type(source)
        if isinstance(source, str):
            assert [f"imgenv trace: {w}" for w in envelope.warnings] == err.splitlines()
    return expected


# (picture, keyword arguments, the command line's options)
SAME_BYTES = [
    (two_curves, {"curve": 1}, ["--curve", "1"]),
    (two_curves, {"curve": 2, "linear": True}, ["--curve", "2", "--linear"]),
    (two_curves, {"curve": "#d62728"}, ["--curve", "#d62728"]),
    (two_curves, {"curve": "#2a7ab0", "auto": True}, ["--curve", "#2a7ab0", "--auto"]),
    (two_curves, {"auto": True, "branch": "upper"}, ["--auto", "--branch", "upper"]),
    (loop, {"auto": True, "branch": "lower"}, ["--auto", "--branch", "lower"]),
    (loop, {"curve": 1, "branch": "lower", "linear": True}, ["--curve", "1", "--branch", "lower", "--linear"]),
    (loop, {"curve": 1, "branch": "upper"}, ["--curve", "1", "--branch", "upper"]),
    (photo, {"sheet": "auto"}, ["--sheet", "auto"]),
    (photo, {"sheet": (30, 20, 215, 30, 205, 145, 22, 135)}, ["--sheet", "30,20,215,30,205,145,22,135"]),
    (photo, {"sheet": "30,20,215,30,205,145,22,135", "auto": True}, ["--sheet", "30,20,215,30,205,145,22,135",
                                                                    "--auto"]),
    (photo, {"auto": True, "sheet": "off"}, ["--auto", "--sheet", "off"]),
    (photo, {"curve": 1, "sheet": "auto"}, ["--curve", "1", "--sheet", "auto"]),
]


@pytest.mark.parametrize("picture, options, args", SAME_BYTES,
                         ids=[f"{p.__name__} {' '.join(a)}" for p, _, a in SAME_BYTES])
def test_the_bytes_of_the_command_line(tmp_path, picture, options, args):
    assert_same_as_cli(tmp_path, picture(), options, args)


def test_the_keywords_change_the_envelope(tmp_path):
    # Each keyword has an effect: the envelopes differ from those without it.
    curves = two_curves()
    assert saved_bytes(tmp_path, imgenv.trace(curves, curve=1)) != saved_bytes(tmp_path, imgenv.trace(curves, curve=2))
    shape = loop()
    assert saved_bytes(tmp_path, imgenv.trace(shape, auto=True, branch="lower")) != \
        saved_bytes(tmp_path, imgenv.trace(shape, auto=True))
    sheet = photo()
    assert len(imgenv.trace(sheet, sheet="auto")) != len(imgenv.trace(sheet))


@pytest.mark.parametrize("options, args", [({}, []), ({"curve": 1}, ["--curve", "1"]),
                                           ({"auto": True}, ["--auto"]),
                                           ({"sheet": "auto"}, ["--sheet", "auto"])],
                         ids=["plain", "curve", "auto", "sheet"])
def test_a_mask(tmp_path, options, args):
    rgb = two_curves()
    mask = write_picture(tmp_path / "mask.png", blue_covered(rgb))
    masked = assert_same_as_cli(tmp_path, rgb, {"mask": mask, **options}, ["--mask", str(mask), *args])
    assert masked != saved_bytes(tmp_path, imgenv.trace(rgb, **options))  # the mask took effect
    assert saved_bytes(tmp_path, imgenv.trace(rgb, mask=str(mask), **options)) == masked


def test_a_mask_of_another_size_is_refused_with_the_command_lines_message(tmp_path):
    rgb = two_curves()
    path = write_picture(tmp_path / "picture.png", rgb)
    mask = write_picture(tmp_path / "mask.png", blue_covered(rgb)[:-10])
    with pytest.raises(imgenv.Error) as failure:
        imgenv.trace(path, mask=mask)
    assert str(failure.value) == cli_message("trace", str(path), "--mask", str(mask))
    missing = tmp_path / "missing.png"
    with pytest.raises(imgenv.Error) as failure:
        imgenv.trace(path, mask=missing)
    assert str(failure.value) == cli_message("trace", str(path), "--mask", str(missing))


# (keyword arguments, the command line's options)
REFUSED = [
    ({"curve": 0}, ["--curve", "0"]),
    ({"curve": "nothing"}, ["--curve", "nothing"]),
    ({"branch": "lower"}, ["--branch", "lower"]),
    ({"branch": "middle", "curve": 1}, ["--branch", "middle", "--curve", "1"]),
    ({"branch": "lower", "auto": True, "pen": "black"}, ["--branch", "lower", "--auto", "--pen", "black"]),
    ({"sheet": (1, 2, 3)}, ["--sheet", "1,2,3"]),
    ({"sheet": "on"}, ["--sheet", "on"]),
]


@pytest.mark.parametrize("options, args", REFUSED, ids=[" ".join(a) for _, a in REFUSED])
def test_what_the_command_line_refuses(tmp_path, options, args):
    path = write_picture(tmp_path / "picture.png", two_curves())
    with pytest.raises(imgenv.UsageError) as failure:
        imgenv.trace(path, **options)
    assert str(failure.value) == cli_message("trace", str(path), *args)


def test_a_curve_not_in_the_picture_names_what_was_found(tmp_path):
    path = write_picture(tmp_path / "picture.png", two_curves())
    for options, args in [({"curve": 3}, ["--curve", "3"]), ({"curve": "green"}, ["--curve", "green"])]:
        with pytest.raises(imgenv.PictureError) as failure:
            imgenv.trace(path, **options)
        assert str(failure.value) == cli_message("trace", str(path), *args)


def test_all_curves_are_refused_for_one_envelope(tmp_path):
    with pytest.raises(imgenv.UsageError, match="trace each of curves\\(\\) with curve=N"):
        imgenv.trace(two_curves(), curve="all")


def test_trace_many_takes_them_too(tmp_path):
    rgb = two_curves()
    path = write_picture(tmp_path / "picture.png", rgb)
    mask = write_picture(tmp_path / "mask.png", blue_covered(rgb))
    for options in [{"curve": 2}, {"mask": mask, "auto": True}]:
        [envelope] = imgenv.trace_many([path], jobs=1, **options)
        assert saved_bytes(tmp_path, envelope) == saved_bytes(tmp_path, imgenv.trace(path, **options))
    with pytest.raises(imgenv.UsageError, match=r"^trace_many\(\) traces one curve of a picture"):
        imgenv.trace_many([path], curve="all")
