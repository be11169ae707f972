"""What the module's tests share: the program to compare with, the examples,
and pictures made for a test (numpy arrays and the files PIL writes of them).

CTest runs each test file with PYTHONPATH at the build tree's python/ folder
and IMGENV_BINARY naming build/imgenv."""
import os
import subprocess

import numpy as np
import pytest
from PIL import Image

import imgenv

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES = os.path.join(ROOT, "examples")
EXAMPLE_PICTURES = sorted(os.path.join(EXAMPLES, f) for f in os.listdir(EXAMPLES)
                          if f.endswith((".bmp", ".png")))
BINARY = os.environ.get("IMGENV_BINARY", os.path.join(ROOT, "build", "imgenv"))


def run_cli(*args):
    """`imgenv ARGS...`: its exit code and standard error."""
    p = subprocess.run([BINARY, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return p.returncode, p.stderr


def cli_message(command, *args):
    """The message of a command that fails: its line "imgenv COMMAND: MESSAGE"."""
    code, err = run_cli(command, *args)
    assert code != 0, f"imgenv {command} {args} succeeded"
    lines = [line for line in err.splitlines() if line.startswith(f"imgenv {command}: ")]
    assert lines, err
    return lines[0][len(f"imgenv {command}: "):]


def cli_bytes(tmp_path, picture, *args, name="cli.env"):
    """The file `imgenv trace PICTURE ARGS... -o NAME` writes."""
    out = tmp_path / name
    code, err = run_cli("trace", str(picture), "-o", str(out), *args)
    assert code == 0, err
    return out.read_bytes()


def saved_bytes(tmp_path, envelope, name="module.env"):
    out = tmp_path / name
    envelope.save(out)
    return out.read_bytes()


def curve_rgb(h=90, w=140, seed=1):
    """A white picture with a dark curve of random heights, 2 pixels thick, and
    a grey frame line: RGB pixels."""
    rng = np.random.default_rng(seed)
    rgb = np.full((h, w, 3), 250, np.uint8)
    rgb[h - 4, :] = (120, 120, 120)
    tops = np.clip(np.cumsum(rng.integers(-3, 4, w)) + h // 2, 2, h - 8)
    for x, y in enumerate(tops):
        rgb[y:y + 2, x] = (30, 20, 90)
    return rgb


def with_alpha(rgb, seed=2):
    """The picture with alpha: opaque, transparent and partly transparent areas."""
    rng = np.random.default_rng(seed)
    h, w, _ = rgb.shape
    alpha = np.full((h, w, 1), 255, np.uint8)
    alpha[:, : w // 4] = 0
    alpha[:, w // 4: w // 2] = rng.integers(0, 256, (h, w // 2 - w // 4, 1))
    rgba = np.concatenate([rgb, alpha], axis=2)
    rgba[:, : w // 4, :3] = 0  # black under full transparency: white once composited
    return rgba


def write_picture(path, pixels):
    """pixels as a PNG (or, by the extension, another format PIL writes)."""
    Image.fromarray(pixels, "RGBA" if pixels.shape[2] == 4 else "RGB").save(path)
    return path


@pytest.fixture
def curve_picture(tmp_path):
    """(pixels, path of their PNG)."""
    rgb = curve_rgb()
    return rgb, write_picture(tmp_path / "curve.png", rgb)
