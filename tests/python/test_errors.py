"""Failures raise imgenv.Error, PictureError or UsageError with the messages
the command line prints for the same failure."""
import numpy as np
import pytest

import imgenv
from conftest import EXAMPLE_PICTURES, cli_message, curve_rgb, write_picture

PICTURE = EXAMPLE_PICTURES[0]


def raised(kind, f, *args, **kwargs):
    with pytest.raises(kind) as failure:
        f(*args, **kwargs)
    assert type(failure.value) is kind
    return str(failure.value)


def test_the_exceptions_are_one_family():
    assert issubclass(imgenv.PictureError, imgenv.Error)
    assert issubclass(imgenv.UsageError, imgenv.Error) and issubclass(imgenv.UsageError, ValueError)
    assert imgenv.Error.__module__ == "imgenv"


@pytest.fixture
def files(tmp_path):
    """Pictures that fail, by name."""
    white = write_picture(tmp_path / "white.png", np.full((20, 30, 3), 255, np.uint8))
    cut = tmp_path / "cut.png"
    cut.write_bytes(open(write_picture(tmp_path / "whole.png", curve_rgb()), "rb").read()[:300])
    text = tmp_path / "notes.png"
    text.write_text("not a picture\n")
    narrow = write_picture(tmp_path / "narrow.png", np.zeros((10, 1, 3), np.uint8))
    return {"missing": str(tmp_path / "missing.png"), "folder": str(tmp_path), "white": str(white),
            "cut": str(cut), "text": str(text), "narrow": str(narrow)}


# (picture, keyword arguments, the command line's options)
PICTURE_FAILURES = [
    ("missing", {}, []),
    ("folder", {}, []),
    ("text", {}, []),
    ("cut", {}, []),
    ("white", {}, []),
    ("white", {"pen": "red"}, ["--pen", "red"]),
    ("white", {"auto": True}, ["--auto"]),
    ("cut", {"auto": True}, ["--auto"]),
    ("narrow", {"region": (0, 0, 5, 5)}, ["--region", "0,0,5,5"]),
    ("narrow", {"duration": 1}, ["--duration", "1"]),
]


@pytest.mark.parametrize("name, options, args", PICTURE_FAILURES,
                         ids=[" ".join([n] + a) for n, _, a in PICTURE_FAILURES])
def test_pictures_that_fail(files, name, options, args):
    path = files[name]
    assert raised(imgenv.PictureError, imgenv.trace, path, **options) == cli_message("trace", path, *args)


def test_bytes_and_arrays_are_named_as_such(files):
    data = open(files["cut"], "rb").read()
    message = raised(imgenv.PictureError, imgenv.trace, data)
    assert message == cli_message("trace", files["cut"]).replace(files["cut"], "<bytes>")
    white = np.full((20, 30, 3), 255, np.uint8)
    assert raised(imgenv.PictureError, imgenv.trace, white) == \
        cli_message("trace", files["white"]).replace(files["white"], "<array>")


# (keyword arguments, the command line's options)
USAGE_FAILURES = [
    ({"threshold": 2}, ["--threshold", "2"]),
    ({"threshold": 0}, ["--threshold", "0"]),
    ({"threshold": "dark"}, ["--threshold", "dark"]),
    ({"range": -1.5}, ["--range", "-1.5"]),
    ({"range": 5000}, ["--range", "5000"]),
    ({"region": (1, 2, 3)}, ["--region", "1,2,3"]),
    ({"region": (0, 0, 0, 5)}, ["--region", "0,0,0,5"]),
    ({"region": "left"}, ["--region", "left"]),
    ({"pen": "#12345"}, ["--pen", "#12345"]),
    ({"pen_tolerance": 101}, ["--pen-tolerance", "101"]),
    ({"edge": "middle"}, ["--edge", "middle"]),
    ({"points": 1}, ["--points", "1"]),
    ({"duration": "-2s"}, ["--duration", "-2s"]),
    ({"x_axis": "1@0,10@3,log"}, ["--x-axis", "1@0,10@3,log"]),
    ({"y_axis": "1@0"}, ["--y-axis", "1@0"]),
    ({"x_axis": "0@0,1@1", "duration": 2}, ["--x-axis", "0@0,1@1", "--duration", "2"]),
]


@pytest.mark.parametrize("options, args", USAGE_FAILURES, ids=[" ".join(a) for _, a in USAGE_FAILURES])
def test_options_that_the_command_line_refuses(options, args):
    assert raised(imgenv.UsageError, imgenv.trace, PICTURE, **options) == cli_message("trace", PICTURE, *args)


def test_pool_options_that_the_command_line_refuses():
    for options, args in [({"jobs": 0}, ["-j", "0"]), ({"jobs": 300}, ["--jobs", "300"]),
                          ({"memory": "lots"}, ["--memory", "lots"])]:
        assert raised(imgenv.UsageError, imgenv.trace_many, [PICTURE], **options) == \
            cli_message("trace", PICTURE, *args)


def test_arguments_of_other_types():
    assert "unexpected keyword argument 'colour'" in raised(TypeError, imgenv.trace, PICTURE, colour="red")
    assert "unexpected keyword argument 'pen-tolerance'" in \
        raised(TypeError, imgenv.trace, PICTURE, **{"pen-tolerance": 5})
    assert "True or False for auto, not int" in raised(TypeError, imgenv.trace, PICTURE, auto=1)
    assert "not int" in raised(TypeError, imgenv.trace, 42)
    assert "of dtype uint8, not float64" in raised(TypeError, imgenv.trace, np.zeros((4, 4, 3)))
    assert "list of paths" in raised(TypeError, imgenv.trace_many, PICTURE)
    assert "path of a picture, not bytes" in raised(TypeError, imgenv.trace_many, [b"x.png"])
    assert "no path with a NUL byte" in raised(imgenv.UsageError, imgenv.trace, PICTURE + "\0.png")
    assert "unexpected keyword argument 'frames'" in \
        raised(TypeError, imgenv.export, imgenv.trace(PICTURE), "x.csv", frames=2)


@pytest.mark.parametrize("shape", [(4, 4), (4, 4, 2), (4, 4, 5), (2, 4, 4, 3)])
def test_arrays_of_other_shapes(shape):
    message = raised(imgenv.UsageError, imgenv.trace, np.zeros(shape, np.uint8))
    assert message.startswith("<array>: give an array of H x W x 3") and str(shape) in message


def test_files_that_fail(tmp_path):
    envelope = imgenv.trace(PICTURE)
    saved = tmp_path / "saved.env"
    envelope.save(saved)
    # An envelope file that is none, and one cut short.
    for content in (b"not an envelope", saved.read_bytes()[:100]):
        bad = tmp_path / "bad.env"
        bad.write_bytes(content)
        assert raised(imgenv.Error, imgenv.load, bad) == \
            cli_message("export", str(bad), "-o", str(tmp_path / "x.csv"))
    # A folder that is not there.
    target = str(tmp_path / "missing" / "x.env")
    assert raised(imgenv.Error, envelope.save, target) == cli_message("trace", PICTURE, "-o", target)
    # Export: a name that tells no format, a setting the format refuses.
    assert raised(imgenv.UsageError, imgenv.export, envelope, tmp_path / "x.xyz") == \
        cli_message("export", str(saved), "-o", str(tmp_path / "x.xyz"))
    assert raised(imgenv.UsageError, imgenv.export, envelope, tmp_path / "x.wav", format="wavetable",
                  size=300) == cli_message("export", str(saved), "-o", str(tmp_path / "x.wav"),
                                           "--format", "wavetable", "--size", "300")
    # An option the format does not take.
    assert raised(imgenv.UsageError, imgenv.export, envelope, tmp_path / "x.csv", rate=8000) == \
        cli_message("export", str(saved), "-o", str(tmp_path / "x.csv"), "--rate", "8000")
    assert not any(p.name.startswith(".imgenv-") for p in tmp_path.iterdir())  # no temporary file left
