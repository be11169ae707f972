"""trace() with each option set saves the bytes `imgenv trace` saves with the
same options, on the examples and on pictures made here; export() writes
what `imgenv trace -o OUT` writes in each format."""

import pytest

import imgenv
from conftest import (EXAMPLE_PICTURES, cli_bytes, curve_rgb, run_cli, saved_bytes, with_alpha,
                      write_picture)

# (keyword arguments, the command line's options)
OPTION_SETS = [
    ({}, []),
    ({"threshold": 0.25}, ["--threshold", "0.25"]),
    ({"threshold": "0.9"}, ["--threshold", "0.9"]),
    ({"linear": True}, ["--linear"]),
    ({"range": 24}, ["--range", "24"]),
    ({"range": 0}, ["--range", "0"]),
    ({"auto": True}, ["--auto"]),
    ({"auto": True, "edge": "top"}, ["--auto", "--edge", "top"]),
    ({"auto": True, "region": (0, 0, 300, 150)}, ["--auto", "--region", "0,0,300,150"]),
    ({"region": (10, 5, 200, 120)}, ["--region", "10,5,200,120"]),
    ({"region": "auto", "trim": True}, ["--region", "auto", "--trim"]),
    ({"pen": "auto"}, ["--pen", "auto"]),
    ({"pen": "#1e145a", "pen_tolerance": 35}, ["--pen", "#1e145a", "--pen-tolerance", "35"]),
    ({"pen": "black"}, ["--pen", "black"]),
    ({"pen": "#141420", "pen_tolerance": 5}, ["--pen", "#141420", "--pen-tolerance", "5"]),
    ({"edge": "centre"}, ["--edge", "centre"]),
    ({"edge": "bottom", "linear": True}, ["--edge", "bottom", "--linear"]),
    ({"trim": True}, ["--trim"]),
    ({"duration": 2}, ["--duration", "2"]),
    ({"duration": "250ms", "points": 40}, ["--duration", "250ms", "--points", "40"]),
    ({"points": 64, "auto": True}, ["--points", "64", "--auto"]),
    ({"threshold": None, "pen": None}, []),
    ({"x_axis": "0@40,2@240", "y_axis": "1@150,1e3@10,log"},
     ["--x-axis", "0@40,2@240", "--y-axis", "1@150,1e3@10,log"]),
    ({"y_axis": "-1@100,1@20", "range": 30}, ["--y-axis", "-1@100,1@20", "--range", "30"]),
]
IDS = [" ".join(args) or "plain" for _, args in OPTION_SETS]


def assert_same_as_cli(tmp_path, source, shown, picture, options, args):
    """The envelope of source, or its failure, is the command line's for picture."""
    out = tmp_path / "cli.env"
    code, err = run_cli("trace", str(picture), "-o", str(out), *args)
    if code == 0:
        assert saved_bytes(tmp_path, imgenv.trace(source, **options)) == out.read_bytes()
    else:  # e.g. a pen that is not in the picture
        with pytest.raises(imgenv.PictureError) as failure:
            imgenv.trace(source, **options)
        assert err == f"imgenv trace: {str(failure.value).replace(shown, str(picture))}\n"


@pytest.mark.parametrize("options, args", OPTION_SETS, ids=IDS)
def test_examples(tmp_path, options, args):
    for picture in EXAMPLE_PICTURES:
        assert_same_as_cli(tmp_path, picture, picture, picture, options, args)


@pytest.mark.parametrize("options, args", OPTION_SETS, ids=IDS)
def test_arrays_made_here(tmp_path, options, args):
    pictures = {"curve": curve_rgb(160, 320), "other curve": curve_rgb(170, 330, seed=9),
                "with alpha": with_alpha(curve_rgb(160, 320, seed=4))}
    for name, pixels in pictures.items():
        path = write_picture(tmp_path / "picture.png", pixels)
        assert_same_as_cli(tmp_path, pixels, "<array>", path, options, args)
        assert_same_as_cli(tmp_path, path.read_bytes(), "<bytes>", path, options, args)


def test_plain_trace_is_the_one_of_the_examples_folder(tmp_path):
    # The plain trace stays as it was: the envelope of the main example is known.
    envelope = imgenv.trace(EXAMPLE_PICTURES[0])
    data = saved_bytes(tmp_path, envelope)
    assert data == cli_bytes(tmp_path, EXAMPLE_PICTURES[0])
    assert data[:4] == b"BLOW" and len(data) == 32 + 8 * len(envelope)


# (file name, keyword arguments of export, the command line's options)
EXPORTS = [
    ("out.csv", {}, []),
    ("out.txt", {"points": 20}, ["--points", "20"]),
    ("out.json", {"duration": 1.5}, ["--duration", "1.5"]),
    ("out.wav", {"rate": 8000, "duration": 0.5, "normalise": True, "amplitude": True},
     ["--rate", "8000", "--duration", "0.5", "--normalise", "--amplitude"]),
    ("out.data", {"format": "wavetable", "size": 256}, ["--format", "wavetable", "--size", "256"]),
    ("out.txt", {"format": "breakpoints", "max_error": "2%", "style": "csound"},
     ["--format", "breakpoints", "--max-error", "2%", "--style", "csound"]),
    ("out.txt", {"format": "breakpoints", "segments": 5, "style": "pd", "duration": "300ms"},
     ["--format", "breakpoints", "--segments", "5", "--style", "pd", "--duration", "300ms"]),
    ("out.csv", {"levels": "db", "duration": 1}, ["--levels", "db", "--duration", "1"]),
    ("out.json", {"y_unit": "V"}, ["--y-unit", "V"]),
    ("out.wav", {"raw": True, "levels": "unit"}, ["--raw", "--levels", "unit"]),
    ("out.env", {"points": 10}, ["--points", "10"]),
    ("out.bin", {"format": "env"}, ["--format", "env"]),
]


@pytest.mark.parametrize("name, options, args", EXPORTS, ids=[" ".join([n] + a) for n, _, a in EXPORTS])
def test_exports(tmp_path, name, options, args):
    picture = EXAMPLE_PICTURES[0]
    envelope = imgenv.trace(picture, auto=True)
    before = saved_bytes(tmp_path, envelope, "before.env")
    imgenv.export(envelope, tmp_path / name, **options)
    # An envelope exported is `imgenv export` of its file (a trace written
    # straight to a wavetable takes the drawn heights instead).
    saved = tmp_path / "cli.env"
    cli_bytes(tmp_path, picture, "--auto", name=saved.name)
    code, err = run_cli("export", str(saved), "-o", str(tmp_path / ("cli-" + name)), *args)
    assert code == 0, err
    assert (tmp_path / name).read_bytes() == (tmp_path / ("cli-" + name)).read_bytes()
    assert saved_bytes(tmp_path, envelope, "after.env") == before  # the envelope stays as it was
