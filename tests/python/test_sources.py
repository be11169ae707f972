"""Every kind of source trace() takes gives the envelope `imgenv trace` saves
for the same picture; arrays are read in place and values shared without a
copy."""
import ast
import gc
import io
import os
import pathlib
import pickle
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image

import imgenv
from conftest import (BINARY, EXAMPLES, EXAMPLE_PICTURES, cli_bytes, curve_rgb, run_cli,
                      saved_bytes, with_alpha, write_picture)


class BytesPath:
    """An os.PathLike that gives its path as bytes."""

    def __init__(self, path):
        self.path = os.fsencode(path)

    def __fspath__(self):
        return self.path


@pytest.mark.parametrize("picture", EXAMPLE_PICTURES, ids=os.path.basename)
def test_paths_of_every_kind(tmp_path, picture):
    expected = cli_bytes(tmp_path, picture)
    for path in (picture, pathlib.Path(picture), BytesPath(picture)):
        assert saved_bytes(tmp_path, imgenv.trace(path)) == expected, type(path)


def picture_file_bytes(rgb, format):
    out = io.BytesIO()
    Image.fromarray(rgb).save(out, format)
    return out.getvalue()


# The formats read by the program's own readers and, GIF and TIFF, through Qt.
@pytest.mark.parametrize("format", ["PNG", "BMP", "JPEG", "GIF", "TIFF"])
def test_bytes_of_a_picture_file(tmp_path, format):
    data = picture_file_bytes(curve_rgb(), format)
    path = tmp_path / ("picture." + format.lower())
    path.write_bytes(data)
    expected = cli_bytes(tmp_path, path, "--auto")
    for source in (data, bytearray(data), memoryview(data)):
        assert saved_bytes(tmp_path, imgenv.trace(source, auto=True)) == expected, type(source)


def views_of(rgb):
    """Arrays of other layouts: (name, array). The first ones hold the same
    pixels; the flipped ones are other pictures, read at negative strides."""
    bgr = np.ascontiguousarray(rgb[..., ::-1])
    opaque = np.concatenate([rgb, np.full(rgb.shape[:2] + (1,), 255, np.uint8)], axis=2)
    wide = np.zeros((rgb.shape[0], rgb.shape[1] * 2, 3), np.uint8)
    wide[:, ::2] = rgb
    read_only = rgb.copy()
    read_only.flags.writeable = False
    return [("rgb", rgb), ("channels reversed", bgr[..., ::-1]), ("fortran order", np.asfortranarray(rgb)),
            ("every other pixel", wide[:, ::2]), ("opaque rgba", opaque),
            ("upside down twice", rgb[::-1][::-1]), ("read-only", read_only),
            ("upside down", rgb[::-1]), ("mirrored", rgb[:, ::-1]), ("rgba upside down", opaque[::-1]),
            ("rgba mirrored", opaque[:, ::-1])]


@pytest.mark.parametrize("options, args", [({}, []), ({"auto": True}, ["--auto"]),
                                           ({"region": (3, 2, 120, 80)}, ["--region", "3,2,120,80"])])
def test_arrays_of_every_layout(tmp_path, options, args):
    for name, array in views_of(curve_rgb()):
        picture = write_picture(tmp_path / "view.png", np.ascontiguousarray(array))
        assert saved_bytes(tmp_path, imgenv.trace(array, **options)) == cli_bytes(tmp_path, picture, *args), name


@pytest.mark.parametrize("options, args", [({}, []), ({"auto": True}, ["--auto"])])
def test_alpha_composited_over_white_as_the_reader_does(tmp_path, options, args):
    rgba = with_alpha(curve_rgb(seed=5))
    expected = cli_bytes(tmp_path, write_picture(tmp_path / "alpha.png", rgba), *args)
    assert saved_bytes(tmp_path, imgenv.trace(rgba, **options)) == expected
    # Each row partly transparent: none is read as it lies.
    assert saved_bytes(tmp_path, imgenv.trace(np.ascontiguousarray(rgba[:, ::-1]), **options)) == \
        cli_bytes(tmp_path, write_picture(tmp_path / "flipped.png", np.ascontiguousarray(rgba[:, ::-1])), *args)


READ_IN_PLACE = r"""
import resource, sys
import numpy as np
import imgenv
limit = 2 << 30
resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
side = 1 << 15
for channels in (3, 4):
    row = np.full((1, side, channels), 255, np.uint8)
    row[0, :, :3] = 0
    # 2^30 pixels in 3 or 4 GiB that are one row of memory: a copy cannot fit.
    pixels = np.broadcast_to(row, (side, side, channels))
    envelope = imgenv.trace(pixels, linear=True)
    assert len(envelope) == side and (envelope.values == side).all(), channels
print("read in place")
"""


@pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                    reason="AddressSanitizer's shadow memory fits no address-space limit")
def test_arrays_are_read_in_place():
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    p = subprocess.run([sys.executable, "-c", READ_IN_PLACE], capture_output=True, text=True, env=env)
    assert p.returncode == 0 and "read in place" in p.stdout, p.stderr


def test_values_share_the_envelopes_memory(tmp_path):
    envelope = imgenv.trace(EXAMPLE_PICTURES[0])
    values = envelope.values
    assert values.dtype == np.float64 and values.shape == (len(envelope),)
    assert values.ctypes.data == envelope.values.ctypes.data  # the same memory, not a copy each time
    values[0] = 1234.5
    assert envelope.values[0] == 1234.5
    saved = saved_bytes(tmp_path, envelope)
    assert np.frombuffer(saved[32:40], "<f8")[0] == 1234.5
    # The view keeps the envelope alive.
    expected = values.copy()
    del envelope
    gc.collect()
    assert (values == expected).all()


def test_envelopes_travel_whole_through_pickle(tmp_path):
    picture = write_picture(tmp_path / "top.png", np.vstack([np.zeros((1, 50, 3), np.uint8),
                                                              np.full((30, 50, 3), 255, np.uint8)]))
    envelope = imgenv.trace(picture, region=(2, 0, 40, 20), duration=0.5)
    assert envelope.warnings and envelope.origin == 0 and envelope.step != 1
    copy = pickle.loads(pickle.dumps(envelope))
    assert copy.warnings == envelope.warnings
    assert saved_bytes(tmp_path, copy, "copy.env") == saved_bytes(tmp_path, envelope)
    # The header's own fields too: a tag set in the file.
    path = tmp_path / "tagged.env"
    data = bytearray(saved_bytes(tmp_path, envelope))
    data[29] = 7
    path.write_bytes(bytes(data))
    loaded = pickle.loads(pickle.dumps(imgenv.load(path)))
    assert saved_bytes(tmp_path, loaded, "again.env") == bytes(data)


def test_load_reads_what_the_command_line_saved(tmp_path):
    picture = EXAMPLE_PICTURES[0]
    data = cli_bytes(tmp_path, picture, "--auto", "--duration", "2")
    loaded = imgenv.load(tmp_path / "cli.env")
    assert (loaded.origin, loaded.step) == tuple(np.frombuffer(data[12:28], "<f8"))
    assert (loaded.values == np.frombuffer(data[32:], "<f8")).all()
    assert saved_bytes(tmp_path, loaded) == data


def test_version_is_the_programs():
    code = subprocess.run([BINARY, "--version"], capture_output=True, text=True)
    assert imgenv.__version__ in code.stdout.split()


def test_stubs_and_help_name_what_the_module_has():
    stubs = os.path.join(os.path.dirname(imgenv.__file__), "imgenv.pyi")
    tree = ast.parse(open(stubs).read())
    stubbed = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    public = {n for n in dir(imgenv) if not n.startswith("_")}
    assert stubbed == public
    for option in ("threshold", "linear", "range", "auto", "region", "pen", "pen_tolerance", "edge",
                   "trim", "duration", "points", "curve", "branch", "mask", "sheet"):
        assert option in imgenv.trace.__doc__ and option in imgenv.trace_many.__doc__
    assert imgenv.trace.__doc__.startswith("trace(source, *, threshold=0.5")
